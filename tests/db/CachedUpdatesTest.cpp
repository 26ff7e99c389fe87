/*
 * Checks how a query keeps edits, inserts and deletes in memory and later sends them through the
 * SQL of an update object. Tests change the rows 1:ONE, 2:TWO, 3:THREE through the dataset and
 * compare stored(), what the database holds, with rowsOf(), what the dataset shows. ApplyUpdates
 * sends the waiting changes and CommitUpdates makes the cache forget them, so a failed apply can
 * be rolled back and repeated. Further tests turn the cache off, where each post or delete writes
 * at once, and let a statement hit no row or several rows, which must fail.
 */
#include "DbTestSupport.h"

#include <functional>

using namespace dbtest;
using Status = vdb::TDataSet::TUpdateStatus;

namespace {

using CachedUpdatesTest = DbTest;

// Fills the fields only: the caller puts the dataset into editing or inserting before and posts
// afterwards. Changing ID here leaves the key as read available to statements as :OLD_ID.
void setRow(vdb::TDataSet& ds, int id, const QString& name)
{
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(name);
}

// Leaves the new row current, which the callers use to edit, delete or query its status right
// away.
void appendRow(vdb::TDataSet& ds, int id, const QString& name)
{
    ds.Append();
    setRow(ds, id, name);
    ds.Post();
}

// Works on whichever row is current and stays on it. Without a cache the Post inside writes at
// once and can throw.
void renameCurrent(vdb::TDataSet& ds, const QString& name)
{
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(name);
    ds.Post();
}

TEST_F(CachedUpdatesTest, ChangesWaitInTheCacheUntilApplied)
{
    auto q = items();
    renameCurrent(*q, QStringLiteral("UNO"));
    q->Next();
    q->Delete();
    appendRow(*q, 4, QStringLiteral("FOUR"));

    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
    EXPECT_EQ(rowsOf(*q), (QStringList{"1:UNO", "3:THREE", "4:FOUR"}));

    // The transaction belongs to the caller: ApplyUpdates runs inside it and does not end it.
    database->StartTransaction();
    q->ApplyUpdates();
    database->Commit();
    // Comes after Commit, because once the cache has forgotten the changes a failed save could not
    // be repeated.
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"1:UNO", "3:THREE", "4:FOUR"}));
    EXPECT_EQ(q->UpdateStatus(), Status::usUnmodified);

    // Nothing left to send: a second apply writes nothing.
    exec(QStringLiteral("DELETE FROM T.ITEM WHERE ID = 4"));
    // Row 4 was removed behind the dataset's back, so an insert sent a second time would show up
    // as 4:FOUR.
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:UNO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, UpdateStatusOfEachKindOfChange)
{
    auto q = items();
    EXPECT_EQ(q->UpdateStatus(), Status::usUnmodified);
    renameCurrent(*q, QStringLiteral("UNO"));
    EXPECT_EQ(q->UpdateStatus(), Status::usModified);
    appendRow(*q, 4, QStringLiteral("FOUR"));
    EXPECT_EQ(q->UpdateStatus(), Status::usInserted);
    renameCurrent(*q, QStringLiteral("QUATRO"));
    // The database does not know the row yet, so a further edit leaves it an insert instead of
    // turning it into a modification.
    EXPECT_EQ(q->UpdateStatus(), Status::usInserted);
}

TEST_F(CachedUpdatesTest, AnEditedInsertIsSentAsOneInsertWithTheLastValues)
{
    auto q = items();
    // A modify statement that fails if it ever runs.
    update.ModifySQL = {QStringLiteral("UPDATE T.NO_SUCH_TABLE SET X = :ID")};
    appendRow(*q, 4, QStringLiteral("FOUR"));
    renameCurrent(*q, QStringLiteral("QUATRO"));
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE", "4:QUATRO"}));
}

TEST_F(CachedUpdatesTest, DeletingAnInsertedRowForgetsIt)
{
    auto q = items();
    // Both statements name a table that does not exist, so an apply that passes proves that
    // neither was sent.
    update.InsertSQL = {QStringLiteral("INSERT INTO T.NO_SUCH_TABLE VALUES (:ID)")};
    update.DeleteSQL = {QStringLiteral("DELETE FROM T.NO_SUCH_TABLE WHERE X = :OLD_ID")};
    appendRow(*q, 4, QStringLiteral("FOUR"));
    q->Delete();
    EXPECT_FALSE(q->UpdatesPending());
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, ChangesAreSentInTheOrderTheyWereMade)
{
    auto q = items();
    // Deleting 3 and then inserting a new 3 only works in that order.
    q->Last();
    q->Delete();
    appendRow(*q, 3, QStringLiteral("NEW THREE"));
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:NEW THREE"}));
}

TEST_F(CachedUpdatesTest, AModifiedRowThatIsDeletedIsDeletedByItsKeyAsRead)
{
    auto q = items();
    q->Edit();
    // The key changes from 1 to 100 in the cache only. The delete has to look for 1, since the
    // database has no row 100 and would find nothing.
    setRow(*q, 100, QStringLiteral("HUNDRED"));
    q->Post();
    q->Delete();
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"2:TWO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, CancelUpdatesRestoresTheRowsAsRead)
{
    auto q = items();
    renameCurrent(*q, QStringLiteral("UNO"));
    q->Next();
    q->Delete();                           // TWO goes; THREE is current
    q->Insert();                           // before THREE
    setRow(*q, 5, QStringLiteral("FIVE"));
    q->Post();
    q->First();
    q->Edit();
    setRow(*q, 50, QStringLiteral("FIFTY"));
    q->Post();
    q->Last();
    q->Delete();                           // THREE goes too
    // Row 1 went from ONE over UNO to 50:FIFTY, TWO and THREE are deleted, and FIVE was put where
    // TWO had been.
    EXPECT_EQ(rowsOf(*q), (QStringList{"50:FIFTY", "5:FIVE"}));

    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    // The twice edited row returns to the values first read, not to UNO; deleted rows return to
    // their places and the insert disappears.
    EXPECT_EQ(rowsOf(*q), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
    // An apply after the cancel would reveal any change that was hidden from view but still
    // waiting.
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, ADeletedRowReappearsAtItsPlaceWhenItsNeighbourWasAnInsertThatWent)
{
    auto q = items();
    q->Next();
    q->Insert();                           // NEW sits between ONE and TWO
    setRow(*q, 9, QStringLiteral("NEW"));
    q->Post();
    q->First();
    q->Delete();                           // ONE goes; NEW followed it
    q->Delete();                           // NEW goes, dropped from the cache
    EXPECT_EQ(rowsOf(*q), (QStringList{"2:TWO", "3:THREE"}));

    q->CancelUpdates();
    // ONE has to come back ahead of TWO although the row that followed it when it was deleted no
    // longer exists anywhere. A place remembered by that neighbour alone would be lost.
    EXPECT_EQ(rowsOf(*q), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, CancelUpdatesDropsAnEditInProgress)
{
    auto q = items();
    q->Edit();
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("UNO"));
    // The edit was not posted and so is not in the cache yet; cancelling has to end the editing
    // state as well as empty the cache.
    q->CancelUpdates();
    EXPECT_EQ(q->State(), vdb::TDataSetState::dsBrowse);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("ONE"));
}

TEST_F(CachedUpdatesTest, ApplyUpdatesPostsAnEditInProgress)
{
    auto q = items();
    q->Edit();
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("UNO"));
    // Without a post first, the value set above would stay in the edit and be missing from what is
    // sent.
    q->ApplyUpdates();
    EXPECT_EQ(q->State(), vdb::TDataSetState::dsBrowse);
    EXPECT_EQ(stored(), (QStringList{"1:UNO", "2:TWO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, ARefusedApplyIsRolledBackKeepsTheCacheAndCanBeRetried)
{
    auto q = items();
    renameCurrent(*q, QStringLiteral("UNO"));
    // The rename is sent first and succeeds, then this insert fails on key 2. That leaves half the
    // work in the transaction, which the rollback has to remove.
    appendRow(*q, 2, QStringLiteral("DUPLICATE"));   // the key exists: refused

    database->StartTransaction();
    EXPECT_THROW(q->ApplyUpdates(), vdb::DatabaseError);
    database->Rollback();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
    // Both changes are still waiting, also the rename that had gone through before the failure,
    // because CommitUpdates was not reached.
    EXPECT_TRUE(q->UpdatesPending());

    // The user fixes the row and saves again.
    q->Edit();
    // The appended row is still current, so the edit reaches it; it stays an insert and goes out
    // with key 4.
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    q->Post();
    EXPECT_EQ(q->UpdateStatus(), Status::usInserted);
    database->StartTransaction();
    // Sends the rename again too. It was rolled back the first time, and 1:UNO in the result shows
    // that it was not skipped.
    q->ApplyUpdates();
    database->Commit();
    q->CommitUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:UNO", "2:TWO", "3:THREE", "4:DUPLICATE"}));
}

TEST_F(CachedUpdatesTest, OldParametersMatchInAnyCase)
{
    for (const char* oldName : {"OLD_ID", "old_id", "Old_Id", "oLd_iD"}) {
        SCOPED_TRACE(oldName);
        // Each round leaves 7:SEVEN behind, so the table is set back to the single row 1:ONE
        // before the next spelling is tried.
        exec(QStringLiteral("DELETE FROM T.ITEM"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME) VALUES (1, 'ONE')"));
        // With the edit below, :id is the new key 7 and the old parameter is the key as read, 1.
        // The statement becomes set id = 7 where id = 1; taking the new value for both would look
        // for a row 7 and find none.
        update.ModifySQL = {QStringLiteral("update t.item set id = :id, name = :Name"),
                            QStringLiteral("where id = :%1").arg(QLatin1String(oldName))};
        auto q = items();
        q->Edit();
        setRow(*q, 7, QStringLiteral("SEVEN"));   // the key itself changes
        q->Post();
        q->ApplyUpdates();
        EXPECT_EQ(stored(), (QStringList{"7:SEVEN"}));
    }
}

TEST_F(CachedUpdatesTest, AStatementOfCommentsOnlyChangesNothing)
{
    update.DeleteSQL = {QStringLiteral("/* rows are never deleted here */"), QString(), QStringLiteral("-- really")};
    auto q = items();
    q->Delete();
    // There is no statement to run, so the rule that a delete must change exactly one row does not
    // apply and the apply passes.
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
}

TEST_F(CachedUpdatesTest, AParameterNamingNoFieldIsReportedByName)
{
    // The part after OLD_ has to name a field of the query, and MISSING is none.
    update.ModifySQL = {QStringLiteral("UPDATE T.ITEM SET NAME = :NAME WHERE ID = :OLD_MISSING")};
    auto q = items();
    renameCurrent(*q, QStringLiteral("UNO"));
    try {
        q->ApplyUpdates();
        FAIL() << "applied with an unknown parameter";
    } catch (const vdb::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("OLD_MISSING"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

TEST_F(CachedUpdatesTest, WithoutAnUpdateObjectTheCacheCannotBeSent)
{
    auto q = items();
    q->UpdateObject = nullptr;
    renameCurrent(*q, QStringLiteral("UNO"));
    EXPECT_THROW(q->ApplyUpdates(), vdb::DataSetError);
    // Caching the rename needs no update object, sending it does. The refusal must not lose the
    // change.
    EXPECT_TRUE(q->UpdatesPending());
}

// --- without cached updates --------------------------------------------------------

TEST_F(CachedUpdatesTest, WithoutCacheEachPostAndDeleteIsWrittenAtOnce)
{
    auto q = items(false);
    renameCurrent(*q, QStringLiteral("UNO"));
    EXPECT_EQ(stored(), (QStringList{"1:UNO", "2:TWO", "3:THREE"}));
    appendRow(*q, 4, QStringLiteral("FOUR"));
    EXPECT_EQ(stored(), (QStringList{"1:UNO", "2:TWO", "3:THREE", "4:FOUR"}));
    // The appended row is current, so the move is needed for the delete to hit row 1.
    q->First();
    q->Delete();
    EXPECT_EQ(stored(), (QStringList{"2:TWO", "3:THREE", "4:FOUR"}));
    EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(CachedUpdatesTest, WithoutCacheAFailedWriteKeepsTheRecordInEditing)
{
    auto q = items(false);
    q->Append();
    setRow(*q, 1, QStringLiteral("DUPLICATE"));
    // The write happens inside Post and the key 1 is taken. The record stays in inserting with
    // what was typed, so correcting the ID alone is enough for the second Post.
    EXPECT_THROW(q->Post(), vdb::DatabaseError);
    EXPECT_EQ(q->State(), vdb::TDataSetState::dsInsert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("DUPLICATE"));
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    q->Post();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE", "4:DUPLICATE"}));
}

TEST_F(CachedUpdatesTest, AQueryWithoutUpdateObjectOrCacheIsReadOnly)
{
    auto q = items(false);
    q->UpdateObject = nullptr;
    // The last operation sets a field while browsing, which would start an edit by itself and so
    // has to be refused in the same way.
    const std::function<void()> operations[] = {
        [&] { q->Edit(); },
        [&] { q->Insert(); },
        [&] { q->Append(); },
        [&] { q->Delete(); },
        [&] { q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("X")); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "a read-only dataset was changed";
        } catch (const vdb::DataSetError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot modify a read-only dataset"));
        }
        // The refusal comes before any change of state, so the next operation in the list can use
        // the same query.
        EXPECT_EQ(q->State(), vdb::TDataSetState::dsBrowse);
    }
    EXPECT_EQ(q->RecordCount(), 3);
}


// A modify or delete sent by key must change exactly the row it was read
// from; when another user removed that row or changed its key meanwhile,
// the statement finds nothing and the save must fail instead of passing
// for done.
struct VanishedRowCase {
    // Becomes part of the test's name, where googletest accepts letters, digits and underscores.
    const char* name;
    // True saves through ApplyUpdates in a transaction; false lets Post or Delete write directly.
    bool cached;
    bool deleting; // else the row is renamed
    const char* otherUser; // what another connection did to row 1 meanwhile
};

class VanishedRow : public DbTest, public ::testing::WithParamInterface<VanishedRowCase> {};

// Turns a database failure into its message so that it can be compared. A write that passes gives
// a text that does not start with "Update failed", and exceptions of unrelated types go through to
// the test.
QString updateFailure(const std::function<void()>& write)
{
    try {
        write();
    } catch (const vdb::DatabaseError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST_P(VanishedRow, FailsAndKeepsWhatTheUserDid)
{
    const VanishedRowCase& c = GetParam();
    // Opened before the other user acts, so the dataset still holds row 1 as it was.
    auto q = items(c.cached);
    vdb::TDatabase other;
    other.DriverName = driverName();
    other.Params = connectionLines();
    // The name links the query below to this second connection, so its statement runs outside the
    // connection of the dataset under test.
    other.SetDatabaseName(QStringLiteral("OTHER"));
    vdb::TQuery otherUser;
    otherUser.DatabaseName = QStringLiteral("OTHER");
    otherUser.SetSQL(QString::fromUtf8(c.otherUser));
    otherUser.ExecSQL();
    // Taken after the other user's change: the failed save must add nothing to it.
    const QStringList storedBefore = stored();

    const auto change = [&] {
        if (c.deleting)
            q->Delete();
        else
            renameCurrent(*q, QStringLiteral("UNO"));
    };
    QString error;
    if (c.cached) {
        change();
        database->StartTransaction();
        error = updateFailure([&] { q->ApplyUpdates(); });
        database->Rollback();
        EXPECT_TRUE(q->UpdatesPending());
        // The status is that of the current row. A deleted row has left the view and the untouched
        // TWO is current, while a renamed row stays current and modified.
        EXPECT_EQ(q->UpdateStatus(), c.deleting ? Status::usUnmodified : Status::usModified);
    } else {
        // Editing happens outside updateFailure, so that the error caught below can come from the
        // Post alone.
        if (!c.deleting) {
            q->Edit();
            q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("UNO"));
        }
        error = updateFailure([&] { c.deleting ? q->Delete() : q->Post(); });
        if (!c.deleting) {
            EXPECT_EQ(q->State(), vdb::TDataSetState::dsEdit);
            EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("UNO"));
        }
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("Update failed"))) << error.toStdString();
    EXPECT_EQ(stored(), storedBefore);
    // In the direct cases the test starts no transaction, so one opened during the write must not
    // be left behind by the failure.
    EXPECT_FALSE(database->InTransaction());
}

// Where the key changed from 1 to 10, the rename looks for ID 1 and finds nothing; it must not
// follow the row to its new key.
INSTANTIATE_TEST_SUITE_P(CachedUpdates, VanishedRow,
    ::testing::Values(VanishedRowCase{"cached_rename_of_a_deleted_row", true, false, "DELETE FROM T.ITEM WHERE ID = 1"},
                      VanishedRowCase{"cached_delete_of_a_deleted_row", true, true, "DELETE FROM T.ITEM WHERE ID = 1"},
                      VanishedRowCase{"cached_rename_of_a_row_whose_key_changed", true, false,
                                      "UPDATE T.ITEM SET ID = 10 WHERE ID = 1"},
                      VanishedRowCase{"written_rename_of_a_deleted_row", false, false,
                                      "DELETE FROM T.ITEM WHERE ID = 1"},
                      VanishedRowCase{"written_delete_of_a_deleted_row", false, true,
                                      "DELETE FROM T.ITEM WHERE ID = 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CachedUpdatesTest, AStatementThatChangesSeveralRowsIsRefusedAndUndoneByTheRollback)
{
    auto q = items();
    // Keyed by a column that is not unique: the rename would reach every row.
    update.ModifySQL = {QStringLiteral("UPDATE T.ITEM SET NAME = :NAME WHERE :OLD_ID IS NOT NULL")};
    renameCurrent(*q, QStringLiteral("UNO"));
    database->StartTransaction();
    // The condition holds for all three rows, so three change where one is expected.
    EXPECT_TRUE(updateFailure([&] { q->ApplyUpdates(); }).startsWith(QLatin1String("Update failed")));
    // The statement has already run when its count of rows turns out wrong, so it takes the
    // rollback to bring the names back.
    database->Rollback();
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
    EXPECT_TRUE(q->UpdatesPending());
}

} // namespace
