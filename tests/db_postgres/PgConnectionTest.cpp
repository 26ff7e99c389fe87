// The PostgreSQL driver on a real server: opening, running and fetching in
// chunks, parameters, column kinds and sizes, transactions and what a
// cursor reads while its connection or another one writes.

#include "OwnCacheFolder.h"
#include "PgTestSupport.h"

namespace vdb::test {
namespace {

// 31 January 2024 10:30:00 in the platform's calendar.
constexpr double endOfJanuary = 45322.4375;
// More rows than the driver fetches in one chunk.
constexpr int manyRows = 1234;

class PgConnectionTest : public PostgresTest { };

TEST_F(PgConnectionTest, TheDriverIsChosenByItsNameInAnyCase)
{
    for (const char* name : {"POSTGRESQL", "PostgreSQL", " postgresql "}) {
        auto c = openConnection(QString::fromLatin1(name), {QStringLiteral("SERVER NAME=") + server_});
        EXPECT_EQ(scalar(*c, QStringLiteral("select 1 + 1 from dual")), Variant(2.0)) << name;
    }
}

TEST_F(PgConnectionTest, UserAndPasswordParametersOverrideTheServerText)
{
    auto c = openConnection(QStringLiteral("POSTGRESQL"),
        {QStringLiteral("SERVER NAME=") + serverWithoutLogon(), QStringLiteral("USER NAME=") + serverPart(QStringLiteral("user")),
            QStringLiteral("PASSWORD=") + serverPart(QStringLiteral("password"))});
    EXPECT_EQ(scalar(*c, QStringLiteral("select upper(current_user) from dual")), Variant(serverPart(QStringLiteral("user")).toUpper()));
}

TEST_F(PgConnectionTest, RowsBeyondOneChunkAreAllReadInOrder)
{
    run({QStringLiteral("create table t (n numeric(10), v varchar(20))"),
        QStringLiteral("insert into t select g, 'linha ' || g from generate_series(1, %1) g").arg(manyRows)});
    auto cursor = db().open(QStringLiteral("select n, v from t order by n"), {});
    int read = 0;
    while (cursor->next()) {
        ++read;
        ASSERT_EQ(cursor->value(0), Variant(double(read)));
        ASSERT_EQ(cursor->value(1), Variant(QStringLiteral("linha %1").arg(read)));
    }
    EXPECT_EQ(read, manyRows);
    EXPECT_FALSE(cursor->next());
}

// A row that fails late in the result fails only when it is read: the
// rows before it come in chunks, not as the whole result at once.
TEST_F(PgConnectionTest, TheFirstRowsComeBeforeTheServerReadsTheRest)
{
    auto cursor = db().open(QStringLiteral("select 1 / (g - 1000) q from generate_series(1, 2000) g"), {});
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(cursor->next());
    QString error;
    try {
        while (cursor->next()) {
        }
    } catch (const DatabaseError& e) {
        error = e.message();
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01476"))) << error;
}

// A read that fails, on its first rows (so when it is opened: the driver's
// read transaction, the cursor and its first rows go to the server
// together) or in a later chunk (when it is read), wherever it stands: alone
// in the driver's read transaction, beside another open cursor, or in the
// caller's transaction. A cursor that failed raises the failure again on
// every later read (never an early end of the rows), and the connection
// goes on: it reads and writes, the other cursor reads all its rows, the
// caller's transaction keeps what it did before.
TEST_F(PgConnectionTest, AFailingReadLeavesTheConnectionUsable)
{
    struct Failure {
        const char* where;
        const char* sql;
        bool whenOpened;
    };
    const Failure failures[] = {
        {"on its first rows", "select 1 / (g - 1) q from generate_series(1, 10) g", true},
        {"in a later chunk", "select 1 / (g - 1000) q from generate_series(1, 2000) g", false},
    };
    enum class Around { Nothing, AnotherCursor, CallersTransaction };
    for (const Failure& failure : failures) {
        for (const Around around : {Around::Nothing, Around::AnotherCursor, Around::CallersTransaction}) {
            SCOPED_TRACE(std::string(failure.where) + ", around " + std::to_string(int(around)));
            run({QStringLiteral("drop table if exists t"), QStringLiteral("create table t (n numeric(10))")});
            if (around == Around::CallersTransaction) {
                db().startTransaction();
                db().execute(QStringLiteral("insert into t values (1)"), {});
            }
            std::unique_ptr<Cursor> other;
            if (around == Around::AnotherCursor)
                other = db().open(QStringLiteral("select g from generate_series(1, %1) g").arg(manyRows), {});
            std::unique_ptr<Cursor> failing;
            QString error;
            try {
                failing = db().open(QString::fromLatin1(failure.sql), {});
                while (failing->next()) {
                }
            } catch (const DatabaseError& e) {
                error = e.message();
            }
            ASSERT_TRUE(error.startsWith(QLatin1String("ORA-01476"))) << error;
            EXPECT_EQ(failing == nullptr, failure.whenOpened);
            if (failing) {
                EXPECT_THROW(failing->next(), DatabaseError);
            }

            EXPECT_EQ(rows(db(), QStringLiteral("select 1 from dual")), (Rows{{Variant(1.0)}}));
            db().execute(QStringLiteral("insert into t values (2)"), {});
            if (other) {
                int read = 0;
                while (other->next()) ++read;
                EXPECT_EQ(read, manyRows);
            }
            if (around == Around::CallersTransaction) db().commit();
            EXPECT_EQ(rows(*connect(), QStringLiteral("select count(*) from t")),
                (Rows{{Variant(around == Around::CallersTransaction ? 2.0 : 1.0)}}));
        }
    }
}

// A read that has all its rows ends the transaction the driver began for it
// at once, whatever its connection does next: the rows it locked are free
// for another workstation while this one does nothing more.
TEST_F(PgConnectionTest, AReadThatHasAllItsRowsLeavesNothingLocked)
{
    run({QStringLiteral("create table t (n numeric(10))"), QStringLiteral("insert into t values (1)")});
    auto locking = db().open(QStringLiteral("select n from t for update"), {});
    while (locking->next()) {
    }
    auto other = openConnection(QStringLiteral("POSTGRESQL"),
        {QStringLiteral("SERVER NAME=%1 options=-csearch_path=%2").arg(server_, schema_), QStringLiteral("BUSY TIMEOUT=2000")});
    EXPECT_EQ(other->execute(QStringLiteral("update t set n = 2"), {}), 1);
    EXPECT_EQ(rows(db(), QStringLiteral("select n from t")), (Rows{{Variant(2.0)}}));
}

// A statement keeps the description of its columns from one opening to the
// next only while the server describes them alike: a table made again with
// another type, width or set of columns is described as it now stands.
TEST_F(PgConnectionTest, AStatementOpenedAgainDescribesItsColumnsAsTheyNowStand)
{
    struct Remade {
        const char* columns;
        std::vector<std::pair<ColumnKind, int>> expected;   // kind and width of each column
    };
    const std::vector<Remade> tables = {
        {"a varchar(10)", {{ColumnKind::String, 10}}},
        {"a varchar(30)", {{ColumnKind::String, 30}}},
        {"a numeric(5)", {{ColumnKind::Float, 0}}},
        {"a numeric(5), b varchar(2)", {{ColumnKind::Float, 0}, {ColumnKind::String, 2}}},
    };
    const QString select = QStringLiteral("select * from t");
    for (const Remade& table : tables) {
        SCOPED_TRACE(table.columns);
        run({QStringLiteral("drop table if exists t"), QStringLiteral("create table t (%1)").arg(QLatin1String(table.columns))});
        auto cursor = db().open(select, {});
        ASSERT_EQ(cursor->columns().size(), table.expected.size());
        for (size_t i = 0; i < table.expected.size(); ++i) {
            EXPECT_EQ(cursor->columns()[i].kind, table.expected[i].first) << i;
            EXPECT_EQ(cursor->columns()[i].size, table.expected[i].second) << i;
        }
    }
}

TEST_F(PgConnectionTest, ExecuteCountsTheRowsItChanged)
{
    run({QStringLiteral("create table t (n numeric(10))"), QStringLiteral("insert into t select generate_series(1, 10)")});
    EXPECT_EQ(db().execute(QStringLiteral("update t set n = n + 100 where n > 4"), {}), 6);
    EXPECT_EQ(db().execute(QStringLiteral("delete from t where n < 0"), {}), 0);
}

TEST_F(PgConnectionTest, ParametersAreBoundByNameInAnyCase)
{
    run({QStringLiteral("create table t (id numeric(10), nome varchar(20), d timestamp(0), b bytea)")});
    const QByteArray bytes("\x00\xff\x10", 3);
    db().execute(QStringLiteral("insert into t values (:id, :nome, :d, :b)"),
        {{QStringLiteral("ID"), Variant(7)}, {QStringLiteral("Nome"), Variant(QStringLiteral("Coxão mole"))},
            {QStringLiteral("d"), Variant(DateTime{endOfJanuary})}, {QStringLiteral("b"), Variant(bytes)}});
    const Rows got = rows(db(), QStringLiteral("select id, nome, d, b from t where id = :k or id = :K + 0"),
        {{QStringLiteral("k"), Variant(7)}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Row{Variant(7.0), Variant(QStringLiteral("Coxão mole")), Variant(DateTime{endOfJanuary}), Variant(bytes)}));
}

TEST_F(PgConnectionTest, AnEmptyTextIsNullBoundOrWritten)
{
    run({QStringLiteral("create table t (v varchar(5))")});
    db().execute(QStringLiteral("insert into t values (:v)"), {{QStringLiteral("v"), Variant(QString())}});
    db().execute(QStringLiteral("insert into t values ('')"), {});
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from t where v is null")), Variant(2.0));
}

TEST_F(PgConnectionTest, AParameterNotPassedIsNamedInTheError)
{
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("select :falta from dual")), QStringLiteral("No value for parameter 'falta'"));
}

TEST_F(PgConnectionTest, ColumnTypesGiveKindsSizesAndUpperCaseNames)
{
    run({QStringLiteral("create table t (n numeric(12,2), i integer, v varchar(40), c char(3), x text, "
                        "d date, ts timestamp(0), b bytea, \"Misto\" varchar(5))")});
    const struct {
        const char* name;
        ColumnKind kind;
        int size;
        int precision;
        int scale;
    } expected[] = {
        {"N", ColumnKind::Float, 0, 12, 2},
        {"I", ColumnKind::Float, 0, 0, 0},
        {"V", ColumnKind::String, 40, 0, 0},
        {"C", ColumnKind::String, 3, 0, 0},
        {"X", ColumnKind::Memo, 0, 0, 0}, // a table's text column is Oracle's CLOB, a Memo on both engines
        {"D", ColumnKind::DateTime, 0, 0, 0},
        {"TS", ColumnKind::DateTime, 0, 0, 0},
        {"B", ColumnKind::Blob, 0, 0, 0},
        {"Misto", ColumnKind::String, 5, 0, 0},
    };
    const auto columns = db().open(QStringLiteral("select * from t"), {})->columns();
    ASSERT_EQ(columns.size(), std::size(expected));
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(columns[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(columns[i].kind, expected[i].kind);
        EXPECT_EQ(columns[i].size, expected[i].size);
        EXPECT_EQ(columns[i].precision, expected[i].precision);
        EXPECT_EQ(columns[i].scale, expected[i].scale);
    }
}

TEST_F(PgConnectionTest, CommitKeepsAndRollbackUndoes)
{
    run({QStringLiteral("create table t (n numeric(10))")});
    db().startTransaction();
    EXPECT_TRUE(db().inTransaction());
    db().execute(QStringLiteral("insert into t values (1)"), {});
    db().commit();
    EXPECT_FALSE(db().inTransaction());
    db().startTransaction();
    db().execute(QStringLiteral("insert into t values (2)"), {});
    db().rollback();
    EXPECT_EQ(rows(db(), QStringLiteral("select n from t")), (Rows{{Variant(1.0)}}));
}

// A failing statement undoes only itself, as in Oracle: the transaction
// goes on with what it did before.
TEST_F(PgConnectionTest, AFailedStatementLeavesTheTransactionUsable)
{
    run({QStringLiteral("create table t (n numeric(10) primary key)")});
    db().startTransaction();
    db().execute(QStringLiteral("insert into t values (1)"), {});
    EXPECT_TRUE(errorOf(db(), QStringLiteral("insert into t values (1)")).startsWith(QLatin1String("ORA-00001")));
    EXPECT_TRUE(openErrorOf(db(), QStringLiteral("select * from falta")).startsWith(QLatin1String("ORA-00942")));
    db().execute(QStringLiteral("insert into t values (2)"), {});
    db().commit();
    EXPECT_EQ(rows(db(), QStringLiteral("select n from t order by n")), (Rows{{Variant(1.0)}, {Variant(2.0)}}));
}

TEST_F(PgConnectionTest, ACursorReadsItsSnapshotWhateverItsConnectionWrites)
{
    run({QStringLiteral("create table t (n numeric(10))"),
        QStringLiteral("insert into t select generate_series(1, %1)").arg(manyRows)});
    auto cursor = db().open(QStringLiteral("select n from t order by n"), {});
    ASSERT_TRUE(cursor->next());
    // Outside a transaction the write commits at once: the cursor first
    // keeps its rest.
    db().execute(QStringLiteral("delete from t where n > 10"), {});
    int read = 1;
    while (cursor->next()) ++read;
    EXPECT_EQ(read, manyRows);
    EXPECT_EQ(scalar(*connect(), QStringLiteral("select count(*) from t")), Variant(10.0));
}

TEST_F(PgConnectionTest, ACursorInATransactionOutlivesItsCommit)
{
    run({QStringLiteral("create table t (n numeric(10))"),
        QStringLiteral("insert into t select generate_series(1, %1)").arg(manyRows)});
    db().startTransaction();
    auto cursor = db().open(QStringLiteral("select n from t"), {});
    db().execute(QStringLiteral("delete from t"), {});
    db().commit();
    int read = 0;
    while (cursor->next()) ++read;
    EXPECT_EQ(read, manyRows);
}

TEST_F(PgConnectionTest, ACursorDoesNotSeeWhatAnotherConnectionCommitsMeanwhile)
{
    run({QStringLiteral("create table t (n numeric(10))"),
        QStringLiteral("insert into t select generate_series(1, %1)").arg(manyRows)});
    auto cursor = db().open(QStringLiteral("select n from t"), {});
    connect()->execute(QStringLiteral("insert into t select generate_series(1, 100)"), {});
    int read = 0;
    while (cursor->next()) ++read;
    EXPECT_EQ(read, manyRows);
}

TEST_F(PgConnectionTest, AStatementWithoutRowsIsNotOpened)
{
    run({QStringLiteral("create table t (n numeric(10))")});
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("insert into t values (1)")), QStringLiteral("The statement returns no rows"));
}

// What the server finds wrong with such a statement comes first, as the
// embedded engine reports it; the statement still does not run.
TEST_F(PgConnectionTest, AStatementWithoutRowsOpenedGivesItsOwnErrorFirst)
{
    run({QStringLiteral("create table t (n numeric(10))"), QStringLiteral("insert into t values (1)")});
    EXPECT_TRUE(openErrorOf(db(), QStringLiteral("delete t where n >= 'x1'")).startsWith(QLatin1String("ORA-01722")));
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("delete t where n >= 0")), QStringLiteral("The statement returns no rows"));
    db().startTransaction();
    EXPECT_TRUE(openErrorOf(db(), QStringLiteral("delete t where n >= 'x1'")).startsWith(QLatin1String("ORA-01722")));
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from t")), Variant(1.0)); // the transaction goes on
    db().rollback();
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from t")), Variant(1.0));
}

// A translation depends on its text alone on this engine unless it looked
// a column up in the server's catalogue: what one connection translated,
// the next process's connection reads back; a statement that binds a
// role's password, or that looked a column up, is never kept.
class PgKeptTranslationTest : public PostgresTest {
protected:
    const OwnCacheFolder cache_;
};

TEST_F(PgKeptTranslationTest, TheNextConnectionReadsWhatTheFirstTranslated)
{
    const QString select = QStringLiteral("SELECT NVL(A, 'x') FROM ITEM WHERE B = :b ORDER BY 1");
    const QString translated = db().translate(select);
    const qsizetype kept = OwnCacheFolder::filesKept();
    ASSERT_GT(kept, 0);
    EXPECT_EQ(connect()->translate(select), translated);
    EXPECT_EQ(OwnCacheFolder::filesKept(), kept) << "the next connection translated the statement again";
}

TEST_F(PgKeptTranslationTest, ARolesPasswordNeverReachesTheFile)
{
    for (const char* sql : {"SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q1",
             "BEGIN SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q1; END;"})
        db().translate(QLatin1String(sql));
    db().translate(QStringLiteral("SELECT 1 FROM DUAL"));
    ASSERT_GT(OwnCacheFolder::filesKept(), 0);
    EXPECT_FALSE(OwnCacheFolder::anyFileHolds(QStringLiteral("K9X2M4P7Q1")));
}

TEST_F(PgKeptTranslationTest, ATranslationThatLookedAColumnUpIsNotKept)
{
    // A text that is no date in the stored layout has its column looked up:
    // a DATE column would refuse it.
    run({QStringLiteral("create table t (s varchar(10))")});
    const qsizetype before = OwnCacheFolder::filesKept();
    db().translate(QStringLiteral("insert into t (s) values ('abc')"));
    EXPECT_EQ(OwnCacheFolder::filesKept(), before);
}

} // namespace
} // namespace vdb::test
