// The list screen's dataset keeps the rows of its opening while the screens
// write: every write path a screen uses runs while the mix list has read
// only its first rows, and the list then yields exactly the rows that the
// database held when it was opened.

#include "ScratchDatabase.h"

#include "mixcorte/MixCorteModel.h"

#include "Driver.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "TUpdateSQL.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using vdb::TDataSet;
using vdb::TQuery;

// The count has to exceed what an opened list reads ahead, since the tests assert CanFetchMore
// before they write.
constexpr int kAddedMixes = 200;   // beside the demo mixes: several batches
// The added ids run from 1000 to 1199. Tests pick these rows with ID_MIX_CORTE >= 1000 and count
// them exactly, so the demo mixes have to stay below 1000.
constexpr int kFirstAdded = 1000;

using Rows = std::vector<std::vector<vdb::Variant>>;

// Rewinds with First, so the result does not depend on where the dataset stood, and leaves it at
// Eof. Calling it on a partly read list is what makes that list fetch its remaining rows.
Rows readAll(TDataSet& ds)
{
    Rows rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::vector<vdb::Variant> row;
        for (int i = 0; i < ds.FieldCount(); ++i) row.push_back(ds.Fields(i)->Value());
        rows.push_back(std::move(row));
    }
    return rows;
}

class ReadConsistency : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One transaction holds all the inserts and is committed before a list opens, so the rows
        // also exist for a second session.
        db.database().StartTransaction();
        for (int id = kFirstAdded; id < kFirstAdded + kAddedMixes; ++id)
            exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                                "VALUES (%1, 'MIX %1', 'B')")
                     .arg(id));
        db.database().Commit();
        mixUpdates.InsertSQL = mixcorte::mixInsertSql();
        mixUpdates.ModifySQL = mixcorte::mixModifySql();
        mixUpdates.DeleteSQL = mixcorte::mixDeleteSql();
    }

    // The query finds its database by name rather than through the fixture's member, so the
    // function can be static and callable from lambdas that ignore their fixture argument.
    static void exec(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("Data_Base");
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // With cached false a Post writes straight to the database; with true, edits wait for
    // ApplyUpdates. The returned query points at mixUpdates, so it must not outlive the fixture.
    std::unique_ptr<TQuery> mixList(bool cached = false)
    {
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = QStringLiteral("Data_Base");
        q->SetSQL(mixcorte::mixListSql());
        q->CachedUpdates = cached;
        q->UpdateObject = &mixUpdates;
        q->Open();
        return q;
    }

    // Opens a new dataset on each call, so it shows what the database holds now, in contrast to a
    // list opened earlier.
    Rows freshList()
    {
        auto q = mixList();
        return readAll(*q);
    }

    mixcorte::server::ScratchDatabase db;
    vdb::TUpdateSQL mixUpdates;
};

// One parameter of the suite: a label that becomes part of the test name, the write to run while
// the list is open, and the outcome expected in the database.
struct WritePath {
    const char* name;
    std::function<void(ReadConsistency&)> write;
    bool changesRows;   // whether the database's rows differ afterwards
};

// The write lambdas stand outside the class, so the protected helpers are made public here.
// Lambdas that need them cast their ReadConsistency& down to this type, which is valid because the
// test body passes its own *this.
class ReadConsistencyPaths : public ReadConsistency, public ::testing::WithParamInterface<WritePath> {
public:
    using ReadConsistency::exec;
    using ReadConsistency::mixList;
    vdb::TDatabase& database() { return db.database(); }
    mixcorte::server::ScratchDatabase& scratch() { return db; }
};

TEST_P(ReadConsistencyPaths, AnOpenListKeepsTheRowsOfItsOpening)
{
    const Rows before = freshList();
    auto list = mixList();
    // If the list had already read everything, the later comparison would pass without showing
    // anything about rows fetched after the write.
    ASSERT_TRUE(list->CanFetchMore()) << "the list must have rows left to read when the write comes";

    GetParam().write(*this);

    EXPECT_EQ(readAll(*list), before);
    // A new list tells a write that took effect from one that did nothing; without this check a
    // write without effect would pass too.
    if (GetParam().changesRows) EXPECT_NE(freshList(), before) << "the write itself took effect";
    else EXPECT_EQ(freshList(), before);
}

// 1000 + 200 - 1 gives "1199", the highest id that SetUp inserts.
const QString lastMix = QString::number(kFirstAdded + kAddedMixes - 1);

INSTANTIATE_TEST_SUITE_P(
    Screens, ReadConsistencyPaths,
    ::testing::Values(
        WritePath{"ExecSqlUpdate",
                  [](ReadConsistency&) {
                      ReadConsistencyPaths::exec(QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE SET DESCRICAO = 'CHANGED'"));
                  },
                  true},
        WritePath{"ExecSqlDeleteAndInsert",
                  [](ReadConsistency&) {
                      // Removes ids 1100 to 1199, half of the added mixes; the insert that follows
                      // uses 999, just below the added range, so it cannot collide with one of
                      // them.
                      ReadConsistencyPaths::exec(
                          QStringLiteral("DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE >= %1").arg(kFirstAdded + 100));
                      ReadConsistencyPaths::exec(QStringLiteral(
                          "INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO) VALUES (999, 'NEW')"));
                  },
                  true},
        WritePath{"AnotherDataSetPostsAnEdit",
                  [](ReadConsistency& t) {
                      auto other = static_cast<ReadConsistencyPaths&>(t).mixList();
                      // An edit needs its row to be current, and a failed Locate would leave the
                      // change on some other row.
                      ASSERT_TRUE(other->Locate(QStringLiteral("ID_MIX_CORTE"), vdb::Variant(lastMix.toInt())));
                      other->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("EDITED"));
                      other->Post();
                  },
                  true},
        WritePath{"AnotherDataSetAppliesCachedUpdatesInATransaction",
                  [](ReadConsistency& t) {
                      auto& self = static_cast<ReadConsistencyPaths&>(t);
                      // Cached mode: the Delete and the Post below stay in this dataset until
                      // ApplyUpdates sends them.
                      auto other = self.mixList(true);
                      other->Last();
                      other->Delete();
                      other->Append();
                      other->FieldByName(QStringLiteral("ID_MIX_CORTE"))->SetAsInteger(5000);
                      other->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("APPENDED"));
                      other->Post();
                      // ApplyUpdates runs inside the transaction so that the delete and the insert
                      // commit together. CommitUpdates comes after Commit, because it discards the
                      // pending changes, which must be kept until the database has accepted them.
                      self.database().StartTransaction();
                      other->ApplyUpdates();
                      self.database().Commit();
                      other->CommitUpdates();
                  },
                  true},
        WritePath{"TransactionCommitted",
                  [](ReadConsistency& t) {
                      auto& self = static_cast<ReadConsistencyPaths&>(t);
                      self.database().StartTransaction();
                      ReadConsistencyPaths::exec(QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE SET FORMA_PESAGEM = 'T'"));
                      self.database().Commit();
                  },
                  true},
        WritePath{"TransactionRolledBack",
                  [](ReadConsistency& t) {
                      auto& self = static_cast<ReadConsistencyPaths&>(t);
                      self.database().StartTransaction();
                      // Deletes all 200 added mixes, so the rollback has to bring them back for
                      // the fresh list to equal the first one.
                      ReadConsistencyPaths::exec(QStringLiteral("DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE >= %1")
                                                     .arg(kFirstAdded));
                      self.database().Rollback();
                  },
                  false},
        WritePath{"SequenceDraw",
                  [](ReadConsistency&) {
                      // Drawing a number opens a second query on the same database while the list
                      // is still partly read, yet leaves the mix rows alone.
                      TQuery draw;
                      draw.DatabaseName = QStringLiteral("Data_Base");
                      draw.SetSQL(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(mixcorte::SequenceMix));
                      draw.Open();
                      EXPECT_GT(draw.Fields(0)->AsFloat(), 0);
                  },
                  false},
        WritePath{"AnotherSessionCommits",
                  [](ReadConsistency& t) {
                      // The write comes from a session other than the list's own. It removes ids
                      // 1050 to 1199, and the fresh list must see them gone.
                      auto session = static_cast<ReadConsistencyPaths&>(t).scratch().openSession();
                      session->execute(QStringLiteral("DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE >= %1")
                                           .arg(kFirstAdded + 50),
                                       {});
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The list's own post reaches the database; the list shows its edit and
// every other row as it was read.
TEST_F(ReadConsistency, TheListsOwnPostShowsItsEditAndKeepsTheRest)
{
    const Rows before = freshList();
    auto list = mixList();
    // Record numbers start at 1, so record 2 is expected[1] below.
    list->SetRecNo(2);
    list->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("SECOND"));
    list->Post();
    // Deletes the added mixes behind the list after its own post, so the rows it still shows
    // cannot come from a new read of the table.
    exec(QStringLiteral("DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE >= %1").arg(kFirstAdded));

    Rows expected = before;
    // Column index 1 is DESCRICAO, which ties this line to the column order of mixListSql.
    expected[1][1] = vdb::Variant("SECOND");
    EXPECT_EQ(readAll(*list), expected);
    EXPECT_EQ(freshList().size(), before.size() - kAddedMixes);
}

// A list opened inside a transaction that is then rolled back keeps what it
// saw, the transaction's own rows included.
TEST_F(ReadConsistency, AListOpenedInsideARolledBackTransactionKeepsWhatItSaw)
{
    db.database().StartTransaction();
    exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO) VALUES (5001, 'TEMPORARY')"));
    // Read inside the transaction, so it includes mix 5001, which the rollback then removes; hence
    // the final size of seen.size() - 1.
    const Rows seen = freshList();
    auto list = mixList();
    // Rows must still be unread when the rollback comes, so that the list has to deliver them
    // after its transaction has ended.
    ASSERT_TRUE(list->CanFetchMore());
    db.database().Rollback();

    EXPECT_EQ(readAll(*list), seen);
    EXPECT_EQ(freshList().size(), seen.size() - 1);
}

} // namespace
