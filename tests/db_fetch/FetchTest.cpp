// Datasets that read their rows on demand: moving past, back over and to
// the end of a dataset that has read only part of its rows, the operations
// that read what they need, cached updates on such a dataset, what data
// sources hear, and the typed row storage across a reopen.

#include "../db/DbTestSupport.h"

#include <QDate>
#include <QDateTime>

namespace {

using dbtest::DbTest;
using vdb::TDataSet;
using vdb::TQuery;
using vdb::Variant;

constexpr int kRows = 300;   // several batches: the fixture's three rows and 297 more

// Hears what a grid model hears.
struct FetchLink : vdb::TDataLink {
    // The first row is counted from zero, unlike record numbers: the batch after the opening one
    // starts at FetchBatch, which is record FetchBatch + 1.
    std::vector<std::pair<int, int>> fetched;   // (first, count)
    int changed = 0;
    void RowsFetched(int first, int count) override { fetched.emplace_back(first, count); }
    void DataSetChanged() override { ++changed; }
    int total() const
    {
        int n = 0;
        for (const auto& f : fetched) n += f.second;
        return n;
    }
};

class FetchTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base fixture has to come first, as it makes the database and the three rows that the
        // IDs from 4 on continue.
        DbTest::SetUp();
        database->StartTransaction();
        // The price is half the ID, so row 90 costs 45; the Locate cases build on that.
        for (int id = 4; id <= kRows; ++id)
            exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (%1, 'ITEM %1', %2)").arg(id).arg(id * 0.5));
        database->Commit();
    }

    // The IDs run from 1 without a gap in the order of the rows, so until something is deleted or
    // inserted the ID also tells the record number.
    static double id(TDataSet& ds) { return ds.FieldByName(QStringLiteral("ID"))->AsFloat(); }
};

TEST_F(FetchTest, OpenReadsTheFirstBatchOnly)
{
    auto q = items();
    EXPECT_EQ(q->FetchedCount(), TDataSet::FetchBatch);
    EXPECT_TRUE(q->CanFetchMore());
    // Asking whether the dataset is empty must not read on, which the repeated count confirms.
    EXPECT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FetchedCount(), TDataSet::FetchBatch);
}

// Three rows do not fill a batch, so the end is already known at Open and no further read is
// needed to find it.
TEST_F(FetchTest, ASmallResultIsReadWholeAtOpen)
{
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = dbtest::kAlias;
    q->SetSQL(QStringLiteral("SELECT ID, NAME FROM T.ITEM WHERE ID <= 3 ORDER BY ID"));
    q->Open();
    EXPECT_EQ(q->FetchedCount(), 3);
    EXPECT_FALSE(q->CanFetchMore());
}

// Walking to the end crosses several batches, and each step checks the ID, so a row lost or
// repeated where two batches meet shows at once. At Eof the record number stays on the last row.
TEST_F(FetchTest, MovingForwardReadsOnAndBackOverReadRowsReadsNothing)
{
    auto q = items();
    double expected = 1;
    int steps = 0;
    for (q->First(); !q->Eof(); q->Next(), ++expected, ++steps) ASSERT_EQ(id(*q), expected);
    EXPECT_EQ(steps, kRows);
    EXPECT_FALSE(q->CanFetchMore());
    EXPECT_EQ(q->RecNo(), kRows);

    // Back from 300 by 250 lands on 50, and 49 steps of Prior reach the first row. One more sets
    // Bof and leaves the record where it is.
    q->MoveBy(-250);
    EXPECT_EQ(id(*q), kRows - 250);
    EXPECT_EQ(q->FetchedCount(), kRows);
    for (int i = 0; i < kRows - 251; ++i) q->Prior();
    EXPECT_EQ(id(*q), 1);
    q->Prior();
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(id(*q), 1);
}

struct MoveCase {
    const char* name;
    std::function<void(TDataSet&)> move;
    double id;       // where the record lands
    bool eof;
    bool readAll;    // whether every row had to be read
};

class FetchMoveTest : public FetchTest, public ::testing::WithParamInterface<MoveCase> {};

// Starts on record 1 of a freshly opened dataset and compares where the move lands with how much
// it had to read.
TEST_P(FetchMoveTest, MovesReadWhatTheyNeed)
{
    auto q = items();
    const MoveCase& c = GetParam();
    c.move(*q);
    EXPECT_EQ(id(*q), c.id);
    EXPECT_EQ(q->Eof(), c.eof);
    EXPECT_EQ(!q->CanFetchMore(), c.readAll);
    // At least the rows up to the record must have been read, but not the whole result.
    if (!c.readAll) {
        EXPECT_GE(q->FetchedCount(), q->RecNo());
        EXPECT_LT(q->FetchedCount(), kRows);
    }
}

// MoveBy past the end stops on the last row and sets Eof, whereas SetRecNo past the end lands on
// the same row without Eof. A Locate that fails and a RecordCount both have to read all the rows,
// yet they leave the record on 1.
INSTANTIATE_TEST_SUITE_P(
    Fetch, FetchMoveTest,
    ::testing::Values(
        MoveCase{"LastReadsEverything", [](TDataSet& ds) { ds.Last(); }, kRows, true, true},
        MoveCase{"MoveByPastTheBatch", [](TDataSet& ds) { ds.MoveBy(100); }, 101, false, false},
        MoveCase{"MoveByPastTheEndStopsOnTheLast", [](TDataSet& ds) { ds.MoveBy(10000); }, kRows, true, true},
        MoveCase{"RecNoBeyondTheBatch", [](TDataSet& ds) { ds.SetRecNo(150); }, 150, false, false},
        MoveCase{"RecNoBeyondTheEndIsTheLast", [](TDataSet& ds) { ds.SetRecNo(kRows + 5); }, kRows, false, true},
        MoveCase{"LocateReadsUntilFound",
                 [](TDataSet& ds) { EXPECT_TRUE(ds.Locate(QStringLiteral("NAME"), Variant("ITEM 200"))); }, 200, false,
                 false},
        MoveCase{"LocateWithoutAMatchReadsAllAndStays",
                 [](TDataSet& ds) { EXPECT_FALSE(ds.Locate(QStringLiteral("NAME"), Variant("NONE"))); }, 1, false, true},
        MoveCase{"RecordCountReadsAllAndStays",
                 [](TDataSet& ds) { EXPECT_EQ(ds.RecordCount(), kRows); }, 1, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocateCase {
    const char* name;
    const char* fields;
    std::vector<Variant> values;
    vdb::TLocateOptions options;
    double id;   // 0: not found
};

class LocateTest : public FetchTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, FindsTheFirstMatchingRow)
{
    auto q = items();
    // Starting away from the first row shows that a failed search puts the record back where it
    // was, not at the start.
    q->SetRecNo(2);
    const LocateCase& c = GetParam();
    EXPECT_EQ(q->Locate(QString::fromLatin1(c.fields), c.values, c.options), c.id != 0);
    EXPECT_EQ(id(*q), c.id != 0 ? c.id : 2);
}

// The value is matched to the type of the field, so the text "120" finds a number, and a text that
// is no number is simply not found instead of raising an error. "ITEM 29" as a partial key also
// fits ITEM 290, but row 29 comes first. The null price is found on row 3, one of the fixture's
// own rows.
INSTANTIATE_TEST_SUITE_P(
    Fetch, LocateTest,
    ::testing::Values(
        LocateCase{"NumberByValue", "ID", {Variant(250)}, 0, 250},
        LocateCase{"NumberFromText", "id", {Variant("120")}, 0, 120},
        LocateCase{"TextIsCaseSensitive", "NAME", {Variant("item 77")}, 0, 0},
        LocateCase{"TextWithoutRegardToCase", "NAME", {Variant("item 77")}, vdb::loCaseInsensitive, 77},
        LocateCase{"PartialKeyStartsTheText", "NAME", {Variant("ITEM 29")}, vdb::loPartialKey, 29},
        LocateCase{"SeveralFields", "NAME;PRICE", {Variant("ITEM 90"), Variant(45)}, 0, 90},
        LocateCase{"SeveralFieldsAllMustMatch", "NAME;PRICE", {Variant("ITEM 90"), Variant(46)}, 0, 0},
        LocateCase{"NullMatchesNull", "PRICE", {Variant()}, 0, 3},
        LocateCase{"TextThatIsNoNumberMatchesNoNumber", "ID", {Variant("X")}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong call raises an error, so that it cannot pass for a search without a match: here an
// unknown field, and two fields with only one value.
TEST_F(FetchTest, LocateRefusesUnknownFieldsAndMismatchedValues)
{
    auto q = items();
    EXPECT_THROW(q->Locate(QStringLiteral("NOPE"), Variant(1)), vdb::DataSetError);
    EXPECT_THROW(q->Locate(QStringLiteral("ID;NAME"), std::vector<Variant>{Variant(1)}), vdb::DataSetError);
}

TEST_F(FetchTest, DataSourcesHearEveryBatchHoweverItIsRead)
{
    auto q = items();
    vdb::TDataSource source;
    FetchLink link;
    source.AddLink(&link);
    source.SetDataSet(q.get());

    // Rows are read in three ways, by request, by moving ahead and by going to the end, and the
    // link must hear of each.
    EXPECT_EQ(q->FetchMore(10), 10);
    q->MoveBy(TDataSet::FetchBatch + 20);
    q->Last();
    ASSERT_FALSE(link.fetched.empty());
    // The opening batch was read before the source was attached, so the first batch the link hears
    // of starts right after it. From there each must begin where the one before ended, up to row
    // 300.
    int next = TDataSet::FetchBatch;
    for (const auto& [first, count] : link.fetched) {
        EXPECT_EQ(first, next) << "batches follow one another";
        EXPECT_GT(count, 0);
        next = first + count;
    }
    EXPECT_EQ(next, kRows);
    EXPECT_EQ(q->FetchMore(), 0);
    // The link is declared after the source and so is destroyed first; it is taken off before
    // that.
    source.RemoveLink(&link);
}

// Were the unread rows left out, the new row would stand in the middle once they came in. Its
// record number 301 shows that all 300 were read before it was added.
TEST_F(FetchTest, AppendReadsEveryRowFirstSoTheNewRowIsLast)
{
    auto q = items();
    q->Append();
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(1000);
    q->Post();
    EXPECT_EQ(q->RecNo(), kRows + 1);
    q->Last();
    EXPECT_EQ(id(*q), 1000);
    q->ApplyUpdates();
    q->CommitUpdates();
    // The name was never set, so nothing follows the colon.
    EXPECT_EQ(stored().last(), QStringLiteral("1000:"));
}

TEST_F(FetchTest, CachedChangesOfAPartlyReadDataSetApplyAndCancel)
{
    auto q = items();
    // Delete the last row read so far, edit one inside, insert before it.
    q->SetRecNo(TDataSet::FetchBatch);
    const QString deleted = q->FieldByName(QStringLiteral("NAME"))->AsString();
    // No read row follows the deleted one, so the dataset has to fetch the next batch to have a
    // record to stand on.
    q->Delete();
    EXPECT_EQ(id(*q), TDataSet::FetchBatch + 1) << "the record moves to the row after, read for it";
    q->SetRecNo(10);
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("TEN"));
    q->Post();
    q->Insert();
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(5000);
    q->Post();
    ASSERT_TRUE(q->CanFetchMore());

    // Undoes the delete, the edit and the insert together while part of the rows is still unread.
    // The walk that follows reads the rest, and exactly 300 names mean that the inserted row is
    // gone and the deleted one is back.
    q->CancelUpdates();
    QStringList names;
    for (q->First(); !q->Eof(); q->Next()) names << q->FieldByName(QStringLiteral("NAME"))->AsString();
    ASSERT_EQ(names.size(), kRows);
    EXPECT_EQ(names[9], QStringLiteral("ITEM 10"));
    EXPECT_EQ(names[TDataSet::FetchBatch - 1], deleted) << "the deleted row is back at its place";

    // The delete and the edit are made once more on the same dataset, this time to be applied,
    // which also shows that it still works after a cancel.
    q->SetRecNo(TDataSet::FetchBatch);
    q->Delete();
    q->SetRecNo(10);
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("TEN"));
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    const QStringList rows = stored();
    EXPECT_EQ(rows.size(), kRows - 1);
    EXPECT_EQ(rows[9], QStringLiteral("10:TEN"));
    EXPECT_FALSE(rows.contains(QStringLiteral("%1:%2").arg(TDataSet::FetchBatch).arg(deleted)));
}

// With every read row gone the dataset must not pass for empty: the last Delete brings in the next
// batch and stands on its first row.
TEST_F(FetchTest, DeletingEveryReadRowMovesOnToTheRowsNotYetRead)
{
    auto q = items();
    for (int i = 0; i < TDataSet::FetchBatch; ++i) q->Delete();
    EXPECT_FALSE(q->IsEmpty());
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(id(*q), TDataSet::FetchBatch + 1);
    EXPECT_EQ(q->RecordCount(), kRows - TDataSet::FetchBatch);
}

// Reading further only adds rows behind those already read, so a bookmark keeps pointing at its
// row. Closing ends that, even though the reopened dataset shows the same rows.
TEST_F(FetchTest, BookmarksOfReadRowsSurviveFurtherReading)
{
    auto q = items();
    q->SetRecNo(5);
    const vdb::TBookmark five = q->GetBookmark();
    q->Last();
    ASSERT_TRUE(q->BookmarkValid(five));
    q->GotoBookmark(five);
    EXPECT_EQ(id(*q), 5);
    q->Close();
    q->Open();
    EXPECT_FALSE(q->BookmarkValid(five)) << "a reopened dataset reuses its storage, not its bookmarks";
}

TEST_F(FetchTest, GridStyleReadsDoNotMoveTheRecordOrReadFurther)
{
    auto q = items();
    q->SetRecNo(3);
    // Rows are counted from 1 here and fields from 0, so the last row read holds FetchBatch as its
    // ID. One row further raises an error instead of fetching it.
    EXPECT_EQ(q->FieldValueAt(TDataSet::FetchBatch, 0), Variant(TDataSet::FetchBatch));
    EXPECT_THROW(q->FieldValueAt(TDataSet::FetchBatch + 1, 0), vdb::DataSetError);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(q->FetchedCount(), TDataSet::FetchBatch);
}

// Every kind of value comes back as it was written, also when the same
// dataset reopens on a statement of another width into the storage it kept.
TEST_F(FetchTest, TypedValuesSurviveTheStorageAndItsReuse)
{
    exec(QStringLiteral("CREATE TABLE T.KINDS (ID NUMBER, TXT VARCHAR2(40), MEMO CLOB, BIN BLOB, STAMP DATE, "
                        "AMOUNT NUMBER)"));
    const double when = 45000.25;   // a date and a quarter day
    TQuery writer;
    writer.DatabaseName = dbtest::kAlias;
    writer.SetSQL(QStringLiteral("INSERT INTO T.KINDS VALUES (:ID, :TXT, :MEMO, :BIN, :STAMP, :AMOUNT)"));
    // The bytes start with a zero, so their length is given; without it the array would end there
    // and be empty. The second row is null in all fields but the ID, to show that a null comes
    // back as a null and not as an empty text or zero.
    const std::vector<std::vector<Variant>> rows = {
        {Variant(1), Variant("Ação à vista"), Variant(QStringLiteral("linha 1\nlinha 2")),
         Variant(QByteArray("\x00\x01\xff", 3)), Variant(vdb::DateTime{when}), Variant(-12.75)},
        {Variant(2), Variant(), Variant(), Variant(), Variant(), Variant()},
    };
    const QStringList names = {"ID", "TXT", "MEMO", "BIN", "STAMP", "AMOUNT"};
    for (const auto& row : rows) {
        for (int i = 0; i < names.size(); ++i) writer.ParamByName(names[i]).SetValue(row[size_t(i)]);
        writer.ExecSQL();
    }

    auto q = items();
    // The 300 rows of another statement go through the storage first, so anything left over from
    // them would show up in the values read below.
    q->Last();   // fill the storage with the wide rows first
    q->Close();
    q->SetSQL(QStringLiteral("SELECT ID, TXT, MEMO, BIN, STAMP, AMOUNT FROM T.KINDS ORDER BY ID"));
    // The second round opens the same statement on storage that its own first round has filled,
    // where the nulls of row 2 must not pick up old values.
    for (int round = 0; round < 2; ++round) {
        q->Open();
        int r = 0;
        for (q->First(); !q->Eof(); q->Next(), ++r) {
            for (int i = 0; i < names.size(); ++i)
                EXPECT_EQ(q->FieldByName(names[i])->Value(), rows[size_t(r)][size_t(i)]) << names[i].toStdString();
        }
        EXPECT_EQ(r, 2);
        q->Close();
    }
}

} // namespace
