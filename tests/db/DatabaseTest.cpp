/*
 * Exercises a database component against a real engine: opening on demand, the after-connect hook,
 * transactions, session-wide aliases, and sharing a connection that a host opened through the C
 * interface. The fixture's setup has already run statements through the component, so tests about
 * opening close it first. Queries reach the component by its alias, which is why renaming, closing
 * or destroying it shows up in what they can do. The host tests hold a second connection to the
 * same database, so both sides see the same rows.
 */
#include "DbTestSupport.h"

#include "vdb.h"

using namespace dbtest;

namespace {

using DatabaseTest = DbTest;

// The query comes back closed and tied to a component only by alias, so each test decides when the
// connection is needed.
std::unique_ptr<vdb::TQuery> itemNames(const QString& alias)
{
    auto q = std::make_unique<vdb::TQuery>();
    q->DatabaseName = alias;
    q->SetSQL(QStringLiteral("SELECT NAME FROM T.ITEM ORDER BY ID"));
    return q;
}

// A host's handle on the test database, closed at the end of the test.
struct HostHandle {
    HostHandle(const QString& driver, const QStringList& params)
        : handle(vdb_open(driver.toUtf8().constData(), params.join(u'\n').toUtf8().constData()))
    {
    }
    ~HostHandle()
    {
        // A null handle means the open failed and there is nothing to close.
        if (handle) vdb_close(handle);
    }
    vdb_handle handle;
};

// Writes every name back to itself, which proves the connection still takes statements without
// changing the rows that other checks count.
bool hostConnectionWorks(vdb_handle handle)
{
    return vdb_exec(handle, "UPDATE T.ITEM SET NAME = NAME") == 0;
}

TEST_F(DatabaseTest, OpensFromItsParamsOnFirstUseAndRunsAfterConnectOnce)
{
    database->Close();
    int connects = 0;
    database->AfterConnect = [&](vdb::TDatabase* db) {
        ++connects;
        EXPECT_TRUE(db->Connected());
    };
    EXPECT_FALSE(database->Connected());
    auto q = itemNames(kAlias);
    q->Open();
    EXPECT_TRUE(database->Connected());
    // Reopening the query has to reuse the open connection, so the count stays at 1.
    q->Close();
    q->Open();
    EXPECT_EQ(connects, 1);
}

// A session whose preparation failed is never used: the connection closes
// again, the error reaches whoever opened it, and the next use opens (and
// prepares) a fresh one.
TEST_F(DatabaseTest, AFailingAfterConnectPropagatesAndClosesTheConnectionAgain)
{
    database->Close();
    int connects = 0;
    database->AfterConnect = [&](vdb::TDatabase*) {
        // Only the first call throws, so the second open below can succeed and bring the count to
        // 2.
        if (++connects == 1) throw vdb::DatabaseError(QStringLiteral("role refused"));
    };
    auto q = itemNames(kAlias);

    try {
        q->Open();
        FAIL() << "no error";
    } catch (const vdb::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("role refused"));
    }
    EXPECT_FALSE(database->Connected());
    EXPECT_FALSE(q->Active());

    q->Open();
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(connects, 2);
}

TEST_F(DatabaseTest, AWrongDriverFailsToOpen)
{
    database->Close();
    database->DriverName = QStringLiteral("NO SUCH DRIVER");
    EXPECT_THROW(database->Open(), vdb::DatabaseError);
    EXPECT_FALSE(database->Connected());
}

TEST_F(DatabaseTest, CloseDataSetsClosesTheQueriesOnItOnly)
{
    // Both components point at the same database, so only the component a query belongs to can
    // decide whether it is closed.
    vdb::TDatabase other;
    other.DriverName = driverName();
    other.Params = connectionLines();
    other.SetDatabaseName(QStringLiteral("OTHER"));

    auto mine = itemNames(kAlias);
    auto theirs = itemNames(QStringLiteral("OTHER"));
    mine->Open();
    theirs->Open();
    int closes = 0;
    mine->AfterClose = [&](vdb::TDataSet*) { ++closes; };

    database->CloseDataSets();
    EXPECT_FALSE(mine->Active());
    EXPECT_TRUE(theirs->Active());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(database->Connected());

    theirs->Open();
    // Closing a component also closes the queries on it, without a separate CloseDataSets call.
    other.Close();
    EXPECT_FALSE(theirs->Active());
    EXPECT_FALSE(other.Connected());
}

TEST_F(DatabaseTest, AQueryDestroyedBeforeItsDatabaseIsForgotten)
{
    auto q = itemNames(kAlias);
    q->Open();
    // The query is destroyed while still open; if the database kept its pointer, the two calls
    // below would reach freed memory.
    q.reset();
    database->CloseDataSets();
    database->Close();
    EXPECT_FALSE(database->Connected());
}

TEST_F(DatabaseTest, TransactionsRunOnTheConnection)
{
    EXPECT_FALSE(database->InTransaction());
    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    // This runs through a separate query that finds the component by alias, so it joins the open
    // transaction and the rollback brings all three rows back.
    exec(QStringLiteral("DELETE FROM T.ITEM"));
    database->Rollback();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(DatabaseTest, AliasesAreUniqueAndFoundWithoutRegardToCase)
{
    EXPECT_EQ(vdb::Session::Default().FindDatabase(QStringLiteral("testdb")), database.get());
    vdb::TDatabase twin;
    // The alias differs from TESTDB only in case, so it counts as taken, and the refused component
    // stays without a name.
    EXPECT_THROW(twin.SetDatabaseName(QStringLiteral("TestDb")), vdb::DataSetError);
    EXPECT_TRUE(twin.DatabaseName().isEmpty());

    // Renaming gives up the old alias at once, which lets the twin take it.
    database->SetDatabaseName(QStringLiteral("RENAMED"));
    EXPECT_EQ(vdb::Session::Default().FindDatabase(kAlias), nullptr);
    twin.SetDatabaseName(kAlias);
    EXPECT_EQ(vdb::Session::Default().FindDatabase(kAlias), &twin);
}

TEST_F(DatabaseTest, ADestroyedDatabaseLeavesTheSession)
{
    database.reset();
    EXPECT_EQ(vdb::Session::Default().FindDatabase(kAlias), nullptr);
}

// --- a host's handle ----------------------------------------------------------------

TEST_F(DatabaseTest, AttachesToAHostHandleWithoutAfterConnect)
{
    database->Close();
    HostHandle host(driverName(), connectionLines());
    ASSERT_NE(host.handle, nullptr) << vdb_last_error();
    bool connected = false;
    // Set before attaching, so that a call made during SetHandle would be noticed.
    database->AfterConnect = [&](vdb::TDatabase*) { connected = true; };

    database->SetHandle(host.handle);
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(database->Handle(), host.handle);
    auto q = itemNames(kAlias);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_FALSE(connected);
}

TEST_F(DatabaseTest, TheHostSeesTheTransactionOfTheAttachedComponent)
{
    HostHandle host(driverName(), connectionLines());
    database->SetHandle(host.handle);
    database->StartTransaction();
    exec(QStringLiteral("DELETE FROM T.ITEM WHERE ID = 1"));
    // Looks the connection up by the host's handle, so the transaction is seen from the host's
    // side rather than the component's.
    EXPECT_EQ(vdb::Session::Default().ConnectionOf(host.handle)->inTransaction(), true);
    database->Rollback();
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(DatabaseTest, DetachingNeverClosesTheHostConnection)
{
    HostHandle host(driverName(), connectionLines());
    database->SetHandle(host.handle);
    auto q = itemNames(kAlias);
    q->Open();

    // Three ways of letting go are tried in turn: a null handle, Close, and destroying the
    // component. The handle is attached again before each of the later two.
    database->SetHandle(nullptr);
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(database->Handle(), nullptr);
    EXPECT_TRUE(hostConnectionWorks(host.handle)) << vdb_last_error();

    database->SetHandle(host.handle);
    database->Close();
    EXPECT_FALSE(database->Connected());
    EXPECT_TRUE(hostConnectionWorks(host.handle)) << vdb_last_error();

    database->SetHandle(host.handle);
    database.reset();
    EXPECT_TRUE(hostConnectionWorks(host.handle)) << vdb_last_error();
}

TEST_F(DatabaseTest, AHandleClosedByTheHostIsReportedNotUsed)
{
    auto host = std::make_unique<HostHandle>(driverName(), connectionLines());
    database->SetHandle(host->handle);
    // The host closes its connection while the component is still attached to it.
    host.reset();
    auto q = itemNames(kAlias);
    EXPECT_THROW(q->Open(), vdb::DatabaseError);
    // Asking about a transaction on the dead handle answers false instead of throwing.
    EXPECT_FALSE(database->InTransaction());
}

TEST_F(DatabaseTest, AnUnknownHandleIsRefused)
{
    // The address of a local variable is not null, yet vdb_open never returned it, so SetHandle
    // itself refuses it.
    int notAHandle = 0;
    EXPECT_THROW(database->SetHandle(&notAHandle), vdb::DataSetError);
}

} // namespace
