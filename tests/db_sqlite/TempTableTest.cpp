// The temporary tables of the catalogue ("VDB$TEMP_TABLE"): every session
// has its own empty copy, whichever way its statements reach the table.

#include "SqliteTestSupport.h"

namespace vdb::test {
namespace {

class TempTableTest : public SqliteTest {
protected:
    void SetUp() override
    {
        run({QStringLiteral("CREATE SCHEMA T"),
             QStringLiteral("INSERT INTO \"VDB$TEMP_TABLE\" (NAME, COLUMNS) VALUES ('T.ESTADO', "
                            "'NAME VARCHAR2(20), N_VALUE NUMBER')"),
             QStringLiteral("INSERT INTO \"VDB$ROUTINE\" (NAME, KIND, BODY) VALUES ('T.PKG.PUT', 'PROCEDURE', "
                            "'INSERT INTO T.ESTADO (NAME, N_VALUE) VALUES (''X'', :1)')"),
             QStringLiteral("INSERT INTO \"VDB$ROUTINE\" (NAME, KIND, BODY) VALUES ('T.PKG.GET', 'FUNCTION', "
                            "'(SELECT MAX(E.N_VALUE) FROM T.ESTADO E)')"),
             QStringLiteral("INSERT INTO \"VDB$ROUTINE\" (NAME, KIND, BODY) VALUES ('T.OUTRO.TWICE', 'FUNCTION', "
                            "'(SELECT 2 * T.PKG.GET FROM DUAL)')")});
    }

    static int count(Connection& c) { return scalar(c, QStringLiteral("SELECT COUNT(*) FROM T.ESTADO")).toInt(); }
};

TEST_F(TempTableTest, EachSessionHasItsOwnEmptyCopy)
{
    db().execute(QStringLiteral("INSERT INTO T.ESTADO (NAME, N_VALUE) VALUES ('A', 1)"), {});
    auto other = connect();
    EXPECT_EQ(count(*other), 0);
    other->execute(QStringLiteral("INSERT INTO T.ESTADO (NAME, N_VALUE) VALUES ('B', 2)"), {});
    EXPECT_EQ(count(*other), 1);
    EXPECT_EQ(count(db()), 1);
}

// A session whose first statements reach the table only through routines,
// which are written into the statements that call them, finds its copy.
TEST_F(TempTableTest, RoutinesThatReachTheTableFindTheSessionsCopy)
{
    auto viaProcedure = connect();
    viaProcedure->execute(QStringLiteral("BEGIN T.PKG.PUT(:v); END;"), {{QStringLiteral("v"), Variant(5)}});
    EXPECT_EQ(scalar(*viaProcedure, QStringLiteral("SELECT T.PKG.GET FROM DUAL")), Variant(5.0));

    auto viaTwoFunctions = connect();
    EXPECT_TRUE(scalar(*viaTwoFunctions, QStringLiteral("SELECT T.OUTRO.TWICE FROM DUAL")).isNull());
}

// The copy made by a transaction goes with its rollback and is made again,
// also for a statement translated before.
TEST_F(TempTableTest, ACopyMadeInARolledBackTransactionIsMadeAgain)
{
    auto session = connect();
    const QString insert = QStringLiteral("INSERT INTO T.ESTADO (NAME, N_VALUE) VALUES ('A', 1)");
    session->startTransaction();
    session->execute(insert, {});
    session->rollback();

    session->execute(insert, {});
    EXPECT_EQ(count(*session), 1);
}

// The copy may be made while a cursor of the session is half-way through
// its rows: the cursor still reads them all.
TEST_F(TempTableTest, ACopyMadeWhileAnotherStatementReadsLeavesTheReadingWhole)
{
    run({QStringLiteral("CREATE TABLE T.NUMEROS (N NUMBER)"),
         QStringLiteral("INSERT INTO T.NUMEROS (N) SELECT 1 FROM DUAL"),
         QStringLiteral("INSERT INTO T.NUMEROS (N) SELECT N + 1 FROM T.NUMEROS"),
         QStringLiteral("INSERT INTO T.NUMEROS (N) SELECT N + 2 FROM T.NUMEROS"),
         QStringLiteral("INSERT INTO T.NUMEROS (N) SELECT N + 4 FROM T.NUMEROS")});
    auto session = connect();
    auto reading = session->open(QStringLiteral("SELECT N FROM T.NUMEROS"), {});
    ASSERT_TRUE(reading->next());

    EXPECT_EQ(count(*session), 0);

    int rows = 1;
    while (reading->next()) ++rows;
    EXPECT_EQ(rows, 8);
}

TEST_F(TempTableTest, ATableRegisteredLaterIsThereWhenFirstNamed)
{
    db().execute(QStringLiteral("INSERT INTO \"VDB$TEMP_TABLE\" (NAME, COLUMNS) VALUES ('T.NOTAS', 'TEXTO VARCHAR2(10)')"),
                 {});
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM t.notas")).toInt(), 0);
    auto other = connect();
    other->execute(QStringLiteral("INSERT INTO T.NOTAS (TEXTO) VALUES ('x')"), {});
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T.NOTAS")).toInt(), 1);
}

} // namespace
} // namespace vdb::test
