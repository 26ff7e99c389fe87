// Transactions across schemas, statements that fail half way, and writers
// that meet.

#include "SqliteTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vdb::test {
namespace {

// One table in each of two schemas; the primary keys let a test provoke a collision by repeating
// an id.
class TransactionTest : public SqliteTest {
protected:
    void SetUp() override
    {
        run({QStringLiteral("create schema pcp"), QStringLiteral("create schema fis"),
            QStringLiteral("create table pcp.mix (id number primary key, descricao varchar2(40) not null)"),
            QStringLiteral("create table fis.empresa (codigo number primary key, nome varchar2(40))")});
    }

    int count(Connection& c, const char* table)
    {
        // The table name is pasted into the text because SQL parameters stand for values, not for
        // names.
        return scalar(c, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    void writeBothSchemas(Connection& c)
    {
        c.execute(QStringLiteral("insert into pcp.mix values (1, 'MIX')"), {});
        c.execute(QStringLiteral("insert into fis.empresa values (1, 'EMPRESA')"), {});
    }
};

TEST_F(TransactionTest, WritesToSeveralSchemasCommitOrRollBackTogether)
{
    auto reader = connect();
    EXPECT_FALSE(db().inTransaction());
    db().startTransaction();
    EXPECT_TRUE(db().inTransaction());
    writeBothSchemas(db());
    // The reader is a session of its own, so it must not see the row that db() has written but not
    // committed.
    EXPECT_EQ(count(*reader, "pcp.mix"), 0);
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    // Counts cannot be negative, so a sum of 0 proves both tables empty.
    EXPECT_EQ(count(db(), "pcp.mix") + count(db(), "fis.empresa"), 0);

    db().startTransaction();
    writeBothSchemas(db());
    db().commit();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(*reader, "pcp.mix"), 1);
    EXPECT_EQ(count(*reader, "fis.empresa"), 1);
}

TEST_F(TransactionTest, OutsideATransactionEachStatementCommitsOnItsOwn)
{
    auto reader = connect();
    db().execute(QStringLiteral("insert into pcp.mix values (1, 'A')"), {});
    EXPECT_EQ(count(*reader, "pcp.mix"), 1);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(TransactionTest, FailedStatementLeavesNoPartialWrite)
{
    run({QStringLiteral("insert into pcp.mix values (3, 'TRES')")});
    // The second row of the three collides: none of them is written.
    const QString many = QStringLiteral(
        "insert into pcp.mix (id, descricao) select 1, 'UM' from dual union all select 3, 'DUP' from dual "
        "union all select 5, 'CINCO' from dual");
    EXPECT_EQ(errorOf(db(), many), QStringLiteral("UNIQUE constraint failed: PCP.MIX.ID"));
    // Only row 3 is left. Id 1 precedes the collision in the select, so a count of 2 would mean
    // that it had stayed behind.
    EXPECT_EQ(count(db(), "pcp.mix"), 1);
    // Inside a transaction the failing statement alone is undone.
    db().startTransaction();
    db().execute(QStringLiteral("insert into pcp.mix values (7, 'SETE')"), {});
    EXPECT_NE(errorOf(db(), many), QString());
    EXPECT_TRUE(db().inTransaction());
    db().commit();
    // The rows are 3, from before, and 7. Undoing the whole transaction would leave 1 row, and
    // keeping id 1 from the failed statement would make 3.
    EXPECT_EQ(count(db(), "pcp.mix"), 2);
}

TEST_F(TransactionTest, CommitOrRollbackWithoutATransactionIsAnError)
{
    EXPECT_THROW(db().commit(), DatabaseError);
    EXPECT_THROW(db().rollback(), DatabaseError);
    db().startTransaction();
    // A second start is refused, but the first transaction survives the refusal: the rollback
    // below still finds it open.
    EXPECT_THROW(db().startTransaction(), DatabaseError);
    db().rollback();
}

TEST_F(TransactionTest, WriterFailsAtOnceWithoutABusyTimeout)
{
    auto other = connect({QStringLiteral("BUSY TIMEOUT=0")});
    db().startTransaction();
    db().execute(QStringLiteral("insert into pcp.mix values (1, 'A')"), {});
    EXPECT_EQ(
        errorOf(*other, QStringLiteral("insert into pcp.mix values (2, 'B')")), QStringLiteral("database is locked"));
    // Even starting a transaction is expected to fail while another one holds the write lock,
    // before the session has written anything.
    EXPECT_THROW(other->startTransaction(), DatabaseError);
    // Reading goes on meanwhile and sees what was committed.
    EXPECT_EQ(count(*other, "pcp.mix"), 0);
    db().commit();
    // The same insert that was refused above succeeds on the same connection once the lock is
    // gone, so the failure left nothing behind in the session.
    EXPECT_EQ(errorOf(*other, QStringLiteral("insert into pcp.mix values (2, 'B')")), QString());
}

TEST_F(TransactionTest, WriterWaitsForTheOtherTransactionWithABusyTimeout)
{
    db().startTransaction();
    db().execute(QStringLiteral("insert into pcp.mix values (1, 'A')"), {});
    std::atomic<bool> about{false};
    // Starts with a text that is no success, so the empty string expected at the end proves that
    // the thread ran its insert.
    QString error = QStringLiteral("not run");
    // The connection is opened and used within the thread alone. The main thread touches error
    // only after join(), which is why that string needs no lock, while about, polled during the
    // run, is atomic.
    std::thread writer([&] {
        auto other = connect({QStringLiteral("BUSY TIMEOUT=30000")});
        about = true;
        error = errorOf(*other, QStringLiteral("insert into pcp.mix values (2, 'B')"));
    });
    while (!about) std::this_thread::yield();
    // Give the writer the time to run into the lock before it is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Frees the lock some 150 ms after the writer announced itself, far inside its timeout of
    // 30000, so the waiting insert should go through.
    db().commit();
    writer.join();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(count(db(), "pcp.mix"), 2);
}

TEST_F(TransactionTest, CatalogueChangesRolledBackAreForgotten)
{
    db().startTransaction();
    db().execute(QStringLiteral("create schema tmp"), {});
    db().execute(QStringLiteral("create table tmp.t (id number)"), {});
    EXPECT_EQ(count(db(), "tmp.t"), 0);
    db().rollback();
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from vdb$schema where name = 'TMP'")), Variant(0));
    // The text is the one count() ran inside the transaction. If anything remembered from that run
    // outlived the rollback, the error would fail to appear.
    EXPECT_NE(openErrorOf(db(), QStringLiteral("select count(*) from tmp.t")), QString());
}

} // namespace
} // namespace vdb::test
