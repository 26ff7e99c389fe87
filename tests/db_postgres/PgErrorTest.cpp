// How the server's refusals reach the caller: worded as Oracle's errors,
// never with the password, and a lost connection said plainly.

#include "PgTestSupport.h"
#include "TDatabase.h"

#include <thread>

namespace vdb::test {
namespace {

// Adds a parent and a child table to the test's schema, with one row in each, so that every kind
// of constraint can be broken by a single statement.
class PgErrorTest : public PostgresTest {
protected:
    void SetUp() override
    {
        PostgresTest::SetUp();
        // GTEST_SKIP in the base only returns from the base's SetUp. Without this check the
        // statements below would try to connect with an empty server text.
        if (IsSkipped()) return;
        // The limits are tight on purpose of the cases below: nome holds three characters, and
        // qtd, a numeric(3,1), goes no higher than 99.9.
        run({QStringLiteral("create table pai (id numeric(5) primary key)"),
            QStringLiteral("create table filho (id numeric(5) primary key, id_pai numeric(5) not null "
                           "constraint fk_filho_pai references pai, nome varchar(3), qtd numeric(3,1) "
                           "constraint ck_filho_qtd check (qtd > 0))"),
            QStringLiteral("insert into pai values (1)"), QStringLiteral("insert into filho values (1, 1, 'a', 1)")});
    }

    // The number of the server process behind the connection. It has to be asked on that very
    // connection, and again after a reconnection, since the new session has another process.
    QString pid(Connection& c) { return scalar(c, QStringLiteral("select pg_backend_pid() from dual")).toString(); }
};

TEST_F(PgErrorTest, ServerStatesAreWordedAsOracleErrors)
{
    // Each statement is meant to fail and so changes nothing, which lets the cases rely on the
    // fixture's rows in any order: parent 9 does not exist, abcd is one character too long and
    // 12345 exceeds 99.9. The pg_read_file case needs a test user who is not a superuser.
    const struct {
        const char* sql;
        const char* oracle;
    } cases[] = {
        {"insert into pai values (1)", "ORA-00001: unique constraint (T"},
        {"insert into filho values (2, 1, 'b', -1)", "ORA-02290: check constraint"},
        {"insert into filho (id, nome) values (2, 'b')", "ORA-01400: cannot insert NULL into"},
        {"insert into filho values (2, 9, 'b', 1)", "ORA-02291: integrity constraint"},
        {"delete from pai where id = 1", "ORA-02292: integrity constraint"},
        {"update filho set qtd = 'abc'", "ORA-01722: invalid number"},
        {"update filho set nome = 'abcd'", "ORA-12899: value too large for column"},
        {"update filho set qtd = 12345", "ORA-01438: value larger than specified precision"},
        {"select * from falta", "ORA-00942: table or view does not exist"},
        {"select sq_falta.nextval from dual", "ORA-02289: sequence does not exist"},
        {"insert into pai values (sq_falta.nextval)", "ORA-02289: sequence does not exist"},
        {"select pai.nextval from dual", "ORA-02289: sequence does not exist"},
        {"select falta from pai", "ORA-00904: invalid identifier"},
        {"select falta(1) from dual", "ORA-00904: invalid identifier"},
        {"create table pai (id number)", "ORA-00955: name is already used"},
        {"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
        {"select pg_read_file('/etc/hostname') from dual", "ORA-01031: insufficient privileges"},
    };
    for (const auto& c : cases) {
        const QString error = errorOf(db(), QString::fromUtf8(c.sql));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.oracle))) << c.sql << "\n  gave: " << error;
    }
}

TEST_F(PgErrorTest, ConstraintNamesComeInUpperCaseWithTheirSchema)
{
    // The first four words end with the name in brackets, which leaves out the rest of the
    // server's wording. Schema and constraint were both created in lower case.
    EXPECT_EQ(errorOf(db(), QStringLiteral("insert into filho values (2, 9, 'b', 1)"))
                  .section(u' ', 0, 3),
        QStringLiteral("ORA-02291: integrity constraint (%1.FK_FILHO_PAI)").arg(schema_.toUpper()));
}

TEST_F(PgErrorTest, ASerializationFailureIsWorded)
{
    auto other = connect();
    // The setting reaches only transactions started after it, so it has to come before
    // startTransaction.
    db().execute(QStringLiteral("set default_transaction_isolation = 'repeatable read'"), {});
    db().startTransaction();
    // In repeatable read the snapshot is taken by the first query, not by the start of the
    // transaction. Without this read, the other session's update would already be visible and
    // nothing would conflict.
    rows(db(), QStringLiteral("select * from filho"));
    // No transaction is open on this connection, so the change is committed at once.
    other->execute(QStringLiteral("update filho set nome = 'x'"), {});
    EXPECT_TRUE(errorOf(db(), QStringLiteral("update filho set nome = 'y'")).startsWith(QLatin1String("ORA-08177")));
    db().rollback();
}

TEST_F(PgErrorTest, ADeadlockIsWordedForTheOneThatLoses)
{
    // A deadlock needs two rows to lock in opposite order.
    run({QStringLiteral("insert into pai values (2)")});
    auto other = connect();
    db().startTransaction();
    other->startTransaction();
    db().execute(QStringLiteral("update pai set id = id where id = 1"), {});
    other->execute(QStringLiteral("update pai set id = id where id = 2"), {});
    // Each waits for a lock the other holds: the server chooses one, whose
    // statement fails; its transaction must be rolled back to free the other.
    QString first;
    // Both updates block, so one needs a thread of its own. Until the join, db() is used only
    // there and the other connection only here.
    std::thread waiting([&] {
        first = errorOf(db(), QStringLiteral("update pai set id = id where id = 2"));
        if (!first.isEmpty()) db().rollback();
    });
    const QString second = errorOf(*other, QStringLiteral("update pai set id = id where id = 1"));
    if (!second.isEmpty()) other->rollback();
    // first is written by the thread and may be read only after this.
    waiting.join();
    // Exactly one side fails. The other's text is empty, so joining the two below gives the
    // loser's error whichever side the server chose.
    EXPECT_NE(first.isEmpty(), second.isEmpty()) << first << " / " << second;
    EXPECT_TRUE((first + second).startsWith(QLatin1String("ORA-00060"))) << first << " / " << second;
    // The loser has already rolled back; the winner's transaction is still open and holds its
    // locks.
    if (db().inTransaction()) db().rollback();
    if (other->inTransaction()) other->rollback();
}

TEST_F(PgErrorTest, AWrongPasswordIsRefusedWithoutShowingIt)
{
    // The process number makes the text distinctive, so finding it in a message can only mean that
    // the password was shown.
    const QString password = QStringLiteral("Segr3do-%1").arg(QCoreApplication::applicationPid());
    // The password travels by four routes: its own parameter, a key in the server text, a server
    // text with an unknown key, and a URI. The last two can fail while the text is being parsed,
    // before any logon, where a message might quote what it was parsing.
    const QStringList variants[] = {
        {QStringLiteral("SERVER NAME=") + serverWithoutLogon(), QStringLiteral("USER NAME=") + serverPart(QStringLiteral("user")),
            QStringLiteral("PASSWORD=") + password},
        {QStringLiteral("SERVER NAME=") + serverWithoutLogon() + QStringLiteral(" user=") + serverPart(QStringLiteral("user"))
            + QStringLiteral(" password=") + password},
        {QStringLiteral("SERVER NAME=") + serverWithoutLogon() + QStringLiteral(" password=") + password
            + QStringLiteral(" nonsense=1")},
        {QStringLiteral("SERVER NAME=postgresql://") + serverPart(QStringLiteral("user")) + u':' + password
            + QStringLiteral("@/mixcorte?host=") + serverPart(QStringLiteral("host"))},
    };
    for (const QStringList& params : variants) {
        QString error;
        try {
            openConnection(QStringLiteral("POSTGRESQL"), params);
        } catch (const DatabaseError& e) {
            error = e.message();
        }
        // An empty text means the connection opened, and then the check for the password would
        // prove nothing.
        EXPECT_FALSE(error.isEmpty()) << params.join(u'|');
        EXPECT_FALSE(error.contains(password)) << error;
    }
}

TEST_F(PgErrorTest, AWrongPasswordIsALogonDenied)
{
    QString error;
    try {
        // The server has to ask this user for a password; if it let the user in without one, no
        // error would come and the test would fail.
        openConnection(QStringLiteral("POSTGRESQL"),
            {QStringLiteral("SERVER NAME=") + serverWithoutLogon(), QStringLiteral("USER NAME=") + serverPart(QStringLiteral("user")),
                QStringLiteral("PASSWORD=errada")});
    } catch (const DatabaseError& e) {
        error = e.message();
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01017"))) << error;
}

TEST_F(PgErrorTest, ALostConnectionIsWordedAndTheNextStatementConnectsAgain)
{
    auto killer = connect();
    // The inner query runs on the connection to be ended, the outer one on the connection that
    // ends it.
    rows(*killer, QStringLiteral("select pg_terminate_backend(%1) from dual").arg(pid(db())));
    // The statement that meets the loss fails and is not repeated by itself; only the next one
    // gets a new session.
    EXPECT_TRUE(errorOf(db(), QStringLiteral("insert into pai values (5)")).startsWith(QLatin1String("ORA-03113")));
    db().execute(QStringLiteral("insert into pai values (6)"), {});
    // Read from the other connection, this shows that row 6 was committed, and in the test's
    // schema: the search path is part of the server text, so the new session has it too.
    EXPECT_EQ(scalar(*killer, QStringLiteral("select count(*) from pai where id = 6")), Variant(1.0));
}

// A database component prepares its session after connecting (a role, a
// company); a session the driver makes again after a lost connection gets
// the same preparation before the statement that found it lost, and one
// whose preparation fails is prepared again by the next statement.
TEST_F(PgErrorTest, ASessionMadeAgainIsPreparedAsTheFirstOneWas)
{
    TDatabase database;
    database.DriverName = QStringLiteral("POSTGRESQL");
    database.Params = {QStringLiteral("SERVER NAME=%1 options=-csearch_path=%2").arg(server_, schema_)};
    database.SetDatabaseName(QStringLiteral("PG_PREPARED"));
    int preparations = 0;
    bool refuse = false;
    // Counted before the refusal, so a failed preparation counts as well.
    database.AfterConnect = [&](TDatabase* db) {
        ++preparations;
        if (refuse) throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role 'X'"));
        // The third argument, false, makes the value last for the session and not just the
        // transaction, so it disappears with the session.
        db->connection()->execute(QStringLiteral("select set_config('vorta.empresa', '7', false) from dual"), {});
    };
    database.Open();
    // With true as its second argument, current_setting gives null for an unknown setting instead
    // of an error, so a session left unprepared would show null and not 7.
    const QString company = QStringLiteral("select current_setting('vorta.empresa', true) e from dual");
    const auto killSession = [&] {
        rows(*connect(), QStringLiteral("select pg_terminate_backend(%1) from dual").arg(pid(*database.connection())));
    };

    killSession();
    // The loss is reported once; the same query then runs in a session made and prepared again.
    // The count is 2: one for Open, one for the new session.
    EXPECT_TRUE(openErrorOf(*database.connection(), company).startsWith(QLatin1String("ORA-03113")));
    EXPECT_EQ(scalar(*database.connection(), company), Variant(QStringLiteral("7")));
    EXPECT_EQ(preparations, 2);

    refuse = true;
    killSession();
    // The loss is again reported first. The query after it gets the error of its session's
    // preparation in place of an answer, so it does not run half prepared.
    EXPECT_TRUE(openErrorOf(*database.connection(), company).startsWith(QLatin1String("ORA-03113")));
    EXPECT_TRUE(openErrorOf(*database.connection(), company).startsWith(QLatin1String("ORA-01979")));
    refuse = false;
    EXPECT_EQ(scalar(*database.connection(), company), Variant(QStringLiteral("7")));
    // Two from before, one refused and one that went through.
    EXPECT_EQ(preparations, 4);
}

TEST_F(PgErrorTest, ALostTransactionIsRefusedUntilRolledBack)
{
    auto killer = connect();
    db().startTransaction();
    db().execute(QStringLiteral("insert into pai values (5)"), {});
    rows(*killer, QStringLiteral("select pg_terminate_backend(%1) from dual").arg(pid(db())));
    EXPECT_TRUE(errorOf(db(), QStringLiteral("insert into pai values (6)")).startsWith(QLatin1String("ORA-03113")));
    // The transaction stays open for the caller although its session is gone, so the caller has to
    // learn that row 5 was lost.
    EXPECT_TRUE(db().inTransaction());
    // A new session here would commit row 7 on its own, without the work that came before it in
    // the transaction.
    EXPECT_TRUE(errorOf(db(), QStringLiteral("insert into pai values (7)")).startsWith(QLatin1String("ORA-03113")));
    // Rolling back ends the refusal. The count of 0 then comes from a new session and shows that
    // none of 5, 6 and 7 was stored.
    db().rollback();
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from pai where id > 1")), Variant(0.0));
}

TEST_F(PgErrorTest, ACursorCutOffByALostConnectionSaysSo)
{
    // 1991 rows, enough that some still have to be fetched from the server when its process is
    // ended after the first one.
    run({QStringLiteral("insert into pai select generate_series(10, 2000)")});
    auto killer = connect();
    auto cursor = db().open(QStringLiteral("select id from pai"), {});
    ASSERT_TRUE(cursor->next());
    rows(*killer, QStringLiteral("select pg_terminate_backend(%1) from dual").arg(pid(db())));
    QString error;
    try {
        // Were the cut taken for the end of the rows, the loop would finish quietly, leave the
        // error empty and fail the check below.
        while (cursor->next()) {
        }
    } catch (const DatabaseError& e) {
        error = e.message();
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-03113"))) << error;
}

} // namespace
} // namespace vdb::test
