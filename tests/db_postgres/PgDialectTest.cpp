// Oracle's statements on the PostgreSQL server give Oracle's answers: the
// writer's passes checked by what the server returns.

#include "PgTestSupport.h"

namespace vdb::test {
namespace {

// 31 January 2024 10:30:00 in the platform's calendar.
constexpr double endOfJanuary = 45322.4375;

// PostgresTest gives each test a schema of its own and puts it on the search path, so the tests
// can share plain table names such as t and item. With MIXCORTE_PG unset, SetUp skips them.
class PgDialectTest : public PostgresTest { };

// Every statement gets the same two parameters, though most name neither, so the connection has to
// accept values a statement does not use.
TEST_F(PgDialectTest, OracleExpressionsGiveOraclesValues)
{
    // The rows are picked where PostgreSQL by itself would answer otherwise or refuse: its own 'a'
    // || null is null and its 7/2 is 3. In Oracle an empty text is null, so nvl('', 'x') gives x,
    // and position 0 in substr counts as 1, so substr('abcdef', 0, 2) gives ab.
    const struct {
        const char* sql;
        Variant expected;
    } cases[] = {
        {"select nvl('', 'x') from dual", Variant("x")},
        {"select 'a' || null || 'b' || 1 from dual", Variant("ab1")},
        {"select null || '' from dual", Variant()},
        {"select decode(null, null, 'sem', 'com') from dual", Variant("sem")},
        {"select decode(2, 1, 'um', 2, 'dois') from dual", Variant("dois")},
        {"select decode(3, 1, 'um') from dual", Variant()},
        {"select substr('abcdef', -3) from dual", Variant("def")},
        {"select substr('abcdef', 0, 2) from dual", Variant("ab")},
        {"select substr('abcdef', 2, -1) from dual", Variant()},
        {"select substr('abcdef', 2, 3) from dual", Variant("bcd")},
        {"select rpad('ab', 4, '.') from dual", Variant("ab..")},
        {"select 7/2 from dual", Variant(3.5)},
        {"select to_date('31/01/2024 10:30:00', 'DD/MM/RRRR HH24:MI:SS') from dual", Variant(DateTime{endOfJanuary})},
        {"select to_date('31/01/24', 'DD/MM/RR') from dual", Variant(DateTime{45322})},
        {"select count(*) from (select 1 from dual minus select 2 from dual)", Variant(1.0)},
        {"select count(*) from dual where sysdate > date '2024-01-31'", Variant(1.0)},
        {"select :texto || '%' from dual", Variant("ab%")},
        {"select count(*) from dual where 'abc' like :texto || '%'", Variant(1.0)},
        {"select 'n=' || :numero from dual", Variant("n=12.5")},
        {"select nvl(:numero, 0) + 1 from dual", Variant(13.5)},
    };
    // With these values :texto || '%' becomes ab%, which abc matches, and nvl(:numero, 0) + 1
    // becomes 13.5.
    const ParamList params{{QStringLiteral("texto"), Variant("ab")}, {QStringLiteral("numero"), Variant(12.5)}};
    for (const auto& c : cases) {
        // Caught for each statement, so one that is refused is reported with its text and the
        // remaining rows still run.
        try {
            EXPECT_EQ(scalar(db(), QString::fromUtf8(c.sql), params), c.expected) << c.sql;
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << c.sql << ": " << e.message();
        }
    }
}

TEST_F(PgDialectTest, ResultNamesComeInUpperCaseUnlessQuoted)
{
    // The table stays empty: a cursor has to name its columns even when it has no row.
    run({QStringLiteral("create table t (nome varchar2(10))")});
    // An unquoted name or alias is raised to upper case and a quoted one keeps its letters. An
    // expression without an alias is named by its own text, where only the part outside the
    // literal is raised: NVL(NOME, 'x').
    const struct {
        const char* sql;
        const char* name;
    } cases[] = {
        {"select 1 id from dual", "ID"},
        {"select 1 \"Misto\" from dual", "Misto"},
        {"select 1 \"NOME\" from dual", "NOME"},
        {"select nome from t", "NOME"},
        {"select x.nome from t x", "NOME"},
        {"select * from (select nome descricao from t)", "DESCRICAO"},
        {"select count(*) from t", "COUNT(*)"},
        {"select nvl(nome, 'x') from t", "NVL(NOME, 'x')"},
        {"select rowid, nome from t", "ROWID"},
    };
    // Only the first column's name is compared, so the rowid case says nothing of nome.
    for (const auto& c : cases)
        EXPECT_EQ(db().open(QString::fromUtf8(c.sql), {})->columns().front().name, QString::fromUtf8(c.name)) << c.sql;
}

TEST_F(PgDialectTest, OracleTablesTypesAndNullsOrderedAsOracleDoes)
{
    // Row 1 has no valor and row 2 no nome, so each ordering below has exactly one null to place.
    run({QStringLiteral("create table item (id number(5) primary key, nome varchar2(10 char), valor number(9,2), d date)"),
        QStringLiteral("insert into item values (1, 'b', null, null)"),
        QStringLiteral("insert into item values (2, null, 1.5, date '2024-01-31')"),
        QStringLiteral("insert into item values (3, 'a', 2, sysdate)")});
    // Nulls come last in ascending order: a (3), b (1), null (2).
    EXPECT_EQ(rows(db(), QStringLiteral("select id from item order by nome")),
        (Rows{{Variant(3.0)}, {Variant(1.0)}, {Variant(2.0)}}));
    // Nulls come first in descending order: null (1), 2 (3), 1.5 (2).
    EXPECT_EQ(rows(db(), QStringLiteral("select id from item order by valor desc")),
        (Rows{{Variant(1.0)}, {Variant(3.0)}, {Variant(2.0)}}));
    // Held in a variable of its own, because the cursor it comes from is gone at the end of this
    // statement.
    const auto columns = db().open(QStringLiteral("select nome, valor, d from item"), {})->columns();
    EXPECT_EQ(columns[0].size, 10);
    EXPECT_EQ(columns[1].precision, 9);
    EXPECT_EQ(columns[1].scale, 2);
    // Oracle's DATE carries a time of day, so the column must not be described as a plain date.
    EXPECT_EQ(columns[2].kind, ColumnKind::DateTime);
}

TEST_F(PgDialectTest, SequencesOfASchemaAreDrawn)
{
    // The name carries its schema, so nextval below is the third part of a dotted name and must
    // not be read as a column.
    run({QStringLiteral("create sequence %1.sq_item start with 10").arg(schema_)});
    // The first draw gives the start value itself, the second 11. currval then repeats 11 without
    // drawing, and as it belongs to the session, the three reads have to share one connection.
    EXPECT_EQ(scalar(db(), QStringLiteral("select %1.sq_item.nextval from dual").arg(schema_)), Variant(10.0));
    EXPECT_EQ(scalar(db(), QStringLiteral("select %1.sq_item.nextval from dual").arg(schema_)), Variant(11.0));
    EXPECT_EQ(scalar(db(), QStringLiteral("select %1.sq_item.currval from dual").arg(schema_)), Variant(11.0));
}

TEST_F(PgDialectTest, OuterJoinMarkAndDeleteWithoutFrom)
{
    // Child 20 points to parent 2, which does not exist, so only an outer join returns it.
    run({QStringLiteral("create table pai (id number(5), nome varchar2(10))"),
        QStringLiteral("create table filho (id number(5), id_pai number(5))"),
        QStringLiteral("insert into pai values (1, 'um')"), QStringLiteral("insert into filho values (10, 1)"),
        QStringLiteral("insert into filho values (20, 2)")});
    // The mark stands on the side that may be missing: child 20 stays in the result with a null
    // name, where a plain join would give child 10 alone.
    EXPECT_EQ(rows(db(), QStringLiteral("select f.id, p.nome from filho f, pai p where p.id(+) = f.id_pai order by f.id")),
        (Rows{{Variant(10.0), Variant("um")}, {Variant(20.0), Variant()}}));
    // The count returned is that of the rows deleted: only child 20 has id_pai 2.
    EXPECT_EQ(db().execute(QStringLiteral("delete filho where id_pai = :p"), {{QStringLiteral("p"), Variant(2)}}), 1);
}

TEST_F(PgDialectTest, ARowIsFoundAgainByItsRowid)
{
    // Two rows, so that a rowid leading to the wrong one would give um instead of dois.
    run({QStringLiteral("create table t (id number(5), nome varchar2(10))"), QStringLiteral("insert into t values (1, 'um')"),
        QStringLiteral("insert into t values (2, 'dois')")});
    auto cursor = db().open(QStringLiteral("select rowid, nome from t where id = 2"), {});
    EXPECT_EQ(cursor->columns().front().name, QStringLiteral("ROWID"));
    ASSERT_TRUE(cursor->next());
    // The value makes a full round trip: read from a column into a Variant, then bound as a
    // parameter while the cursor is still open.
    const Variant rowid = cursor->value(0);
    EXPECT_EQ(scalar(db(), QStringLiteral("select t.nome from t where t.rowid = :r"), {{QStringLiteral("r"), rowid}}),
        Variant("dois"));
}

// A DATE column takes a text only as the embedded engine's does, a date in
// the layout dates are stored in; a text column takes any text.
TEST_F(PgDialectTest, ADateColumnTakesATextOnlyInTheStoredLayout)
{
    run({QStringLiteral("create table item (id number(5), d date, nome varchar2(20))")});
    // The update of id 1 finds no row, as the insert before it was refused, so the refusal cannot
    // depend on a row being touched. In the block, the row 9 inserted before the bad date has to
    // go as well. The empty text is accepted because it is null.
    const struct {
        const char* sql;
        bool refused;
    } cases[] = {
        {"insert into item (id, d) values (1, '2024-01-31')", true},
        {"insert into item (id, nome, d) values (2, 'x', '31/01/2024 10:30:00')", true},
        {"update item i set nome = 'x', i.d = '2024-01-31' where id = 1", true},
        {"begin insert into item (id) values (9); update item set d = '31-JAN-24'; end;", true},
        {"insert into item (id, d, nome) values (3, '2024-01-31 10:30:00', '2024-01-31')", false},
        {"update item set nome = '31/01/2024', d = '2024-01-31 10:30:00' where id = 3", false},
        {"insert into item (id, d) values (4, '')", false},
    };
    for (const auto& c : cases) {
        // An accepted statement gives an empty text here. One failing with some other error would
        // also count as not refused, which the comparison of the rows below catches.
        const QString error = errorOf(db(), QString::fromUtf8(c.sql));
        EXPECT_EQ(error.startsWith(QLatin1String("ORA-01861: literal does not match format string")), c.refused)
            << c.sql << ": " << error;
    }
    // Rows 1, 2 and 9 are absent, and row 3 shows the update's nome, a date-like text kept as it
    // was written.
    EXPECT_EQ(rows(db(), QStringLiteral("select id, d, nome from item order by id")),
        (Rows{{Variant(3.0), Variant(DateTime{endOfJanuary}), Variant("31/01/2024")}, {Variant(4.0), Variant(), Variant()}}));
}

TEST_F(PgDialectTest, AnAnonymousBlockIsAllOrNothing)
{
    run({QStringLiteral("create table t (id number(5) primary key)")});
    // The second insert repeats key 1, and the count of 0 shows that the first insert was undone
    // with it.
    EXPECT_TRUE(errorOf(db(), QStringLiteral("begin insert into t values (1); insert into t values (1); end;"))
                    .startsWith(QLatin1String("ORA-00001")));
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from t")), Variant(0.0));
    // Inside the caller's transaction only the block is undone: 6 goes, while 5, inserted before
    // it, survives to the commit. PostgreSQL alone would refuse everything after an error until a
    // rollback.
    db().startTransaction();
    db().execute(QStringLiteral("insert into t values (5)"), {});
    EXPECT_FALSE(errorOf(db(), QStringLiteral("begin insert into t values (6); insert into t values (5); end;")).isEmpty());
    db().commit();
    EXPECT_EQ(rows(db(), QStringLiteral("select id from t")), (Rows{{Variant(5.0)}}));
}

} // namespace
} // namespace vdb::test
