// What a result looks like to the datasets: column names, kinds and sizes,
// values and their types, how values are bound, and bad input.

#include "SqliteTestSupport.h"

#include <QByteArray>

namespace vdb::test {
namespace {

// 31 January 2024 10:30:00 in the platform's calendar.
constexpr double endOfJanuary = 45322.4375;

// Each test starts from the one row that SetUp writes, so expected values below such as 12.5,
// 'texto' and 'n1' are that row's. Tests change or drop s.t at will, and one that runs several
// writes in a loop has to put the row back itself.
class ResultTest : public SqliteTest {
protected:
    void SetUp() override
    {
        // The row has one value for each declared type. Its date is the same moment as
        // endOfJanuary, and its blob begins with a zero byte, so a value cut at a NUL would show.
        run({QStringLiteral("create schema s"),
            QStringLiteral("create table s.t (n number(10,2), v varchar2(40), c char(1), d date, m clob, b blob, "
                           "\"Misto\" varchar2(5), nome varchar2(10))"),
            QStringLiteral(
                "insert into s.t values (12.5, 'texto', 'B', '2024-01-31 10:30:00', 'memo', x'00ff', 'q', 'n1')")});
    }

    // Opens the statement and takes only the description of its columns, without calling next().
    // The result is returned by value because the cursor is a temporary that is gone once the
    // return statement ends.
    std::vector<ColumnInfo> columnsOf(const QString& sql, const ParamList& params = {})
    {
        return db().open(sql, params)->columns();
    }
};

TEST_F(ResultTest, ColumnNamesUnquotedInUpperCaseQuotedAsWritten)
{
    // An unquoted name or alias is expected in upper case, a quoted one letter for letter, accents
    // included. Only the first column is compared, so "select rowid, nome" checks ROWID alone. An
    // item without an alias is named by its own text, as COUNT(*) is.
    const struct {
        const char* sql;
        const char* name;
    } cases[] = {
        {"select 1 id from dual", "ID"},
        {"select 1 Id from dual", "ID"},
        {"select 1 \"Id\" from dual", "Id"},
        {"select sysdate \"Data\" from dual", "Data"},
        {"select 1 as \"Código\" from dual", "Código"},
        {"select nome from s.t", "NOME"},
        {"select x.nome from s.t x", "NOME"},
        {"select \"Misto\" from s.t", "Misto"},
        {"select * from (select v \"Descrição\" from s.t)", "Descrição"},
        {"select * from (select v descricao from s.t)", "DESCRICAO"},
        {"select count(*) from s.t", "COUNT(*)"},
        {"select rowid, nome from s.t", "ROWID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnsOf(QString::fromUtf8(c.sql)).front().name, QString::fromUtf8(c.name)) << c.sql;
}

// A statement's columns are described once and kept for its later openings;
// what the tables declare is read again once they change, and what only the
// values can tell is told by each opening's values.
TEST_F(ResultTest, AStatementOpenedAgainDescribesItsColumnsAsTheyNowStand)
{
    // The same text is opened before and after the table changes, so a description kept from the
    // first opening and not renewed would still say String 40 for v and 10 for nome.
    const QString sql = QStringLiteral("select v, nome from s.t");
    const auto before = columnsOf(sql);
    EXPECT_EQ(before[0].kind, ColumnKind::String);
    EXPECT_EQ(before[0].size, 40);
    EXPECT_EQ(before[1].size, 10);
    // v goes from text to number(5,1) and nome from 10 to 7 characters, so both a changed kind and
    // a changed width must be noticed. The new v then has to report Float with precision 5.
    run({QStringLiteral("drop table s.t"), QStringLiteral("create table s.t (v number(5,1), nome varchar2(7))"),
         QStringLiteral("insert into s.t values (1.5, 'n1')")});
    const auto after = columnsOf(sql);
    EXPECT_EQ(after[0].kind, ColumnKind::Float);
    EXPECT_EQ(after[0].precision, 5);
    EXPECT_EQ(after[1].kind, ColumnKind::String);
    EXPECT_EQ(after[1].size, 7);

    // A bare parameter has no declared type, so its kind can come only from the value bound at
    // each opening. The order text, number, text matters: the third opening would report Float if
    // the kind of the second had been kept with the statement.
    const QString computed = QStringLiteral("select :p x from dual");
    const struct {
        Variant value;
        ColumnKind kind;
    } openings[] = {{Variant(QStringLiteral("texto")), ColumnKind::String}, {Variant(2.5), ColumnKind::Float},
                    {Variant(QStringLiteral("outro")), ColumnKind::String}};
    for (const auto& o : openings)
        EXPECT_EQ(columnsOf(computed, {{QStringLiteral("p"), o.value}}).front().kind, o.kind) << o.value.toString().toStdString();
}

TEST_F(ResultTest, DeclaredTypesGiveKindsAndSizes)
{
    // Only the text columns carry a size: 40, 1 and 10 characters. Numbers, dates, memos and blobs
    // are expected to report 0, even n, which is declared number(10,2).
    const auto columns = columnsOf(QStringLiteral("select n, v, c, d, m, b, nome from s.t"));
    const std::vector<std::pair<ColumnKind, int>> expected
        = {{ColumnKind::Float, 0}, {ColumnKind::String, 40}, {ColumnKind::String, 1}, {ColumnKind::DateTime, 0},
            {ColumnKind::Memo, 0}, {ColumnKind::Blob, 0}, {ColumnKind::String, 10}};
    // The counts must agree before the loop, which indexes both lists with the same i; ASSERT ends
    // the test here if they do not.
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].kind, expected[i].first) << columns[i].name;
        EXPECT_EQ(columns[i].size, expected[i].second) << columns[i].name;
    }
    // Declared types are read without regard to case, and a computed item
    // that names a column takes that column's kind and width, also when the
    // statement is opened again (its translation is kept by then).
    for (int opening = 1; opening <= 2; ++opening) {
        // The width of v1 must come from the column v, which gives 40, and not from the literal
        // 'x' or the stored 'texto', which would give 1 or 5.
        const auto computed = columnsOf(QStringLiteral("select nvl(v, 'x') v1, nvl(n, 0) n1 from s.t"));
        EXPECT_EQ(computed[0].kind, ColumnKind::String) << "opening " << opening;
        EXPECT_EQ(computed[0].size, 40) << "opening " << opening;
        EXPECT_EQ(computed[1].kind, ColumnKind::Float) << "opening " << opening;
    }
    run({QStringLiteral("create table s.mixed (a Varchar2(12), b Number(5), c Date)")});
    const auto mixed = columnsOf(QStringLiteral("select a, b, c from s.mixed"));
    EXPECT_EQ(mixed[0].kind, ColumnKind::String);
    EXPECT_EQ(mixed[0].size, 12);
    EXPECT_EQ(mixed[1].kind, ColumnKind::Float);
    EXPECT_EQ(mixed[2].kind, ColumnKind::DateTime);
    // Through a subquery and a union the declared types still count.
    EXPECT_EQ(columnsOf(QStringLiteral("select * from (select d from s.t)")).front().kind, ColumnKind::DateTime);
    // The second branch yields a text of one character, yet the union keeps the 40 declared for v
    // in the first.
    EXPECT_EQ(columnsOf(QStringLiteral("select v from s.t union select 'x' from dual")).front().size, 40);
}

TEST_F(ResultTest, ComputedColumnsTakeTheKindOfTheirFirstValue)
{
    // One row is enough to tell most of these kinds: 12.5 gives Float and 'texto!' gives String.
    // Column d has nothing but null to go by and falls back to String. The dates from sysdate and
    // to_date must be told from plain text, although a date is stored as text.
    const auto columns = columnsOf(QStringLiteral(
        "select nvl(n, 0) a, 'x' b, sysdate c, null d, to_date('01/01/2024', 'DD/MM/YYYY') e, v || '!' f from s.t"));
    const ColumnKind expected[] = {ColumnKind::Float, ColumnKind::String, ColumnKind::DateTime, ColumnKind::String,
        ColumnKind::DateTime, ColumnKind::String};
    ASSERT_EQ(columns.size(), std::size(expected));
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i].kind, expected[i]) << columns[i].name;
}

TEST_F(ResultTest, FirstRowsReadAheadForAKindAreStillReturnedInOrder)
{
    // The first v that is not null is in the third row. A kind taken from the values therefore
    // needs rows 1 to 3 read before the caller asks for any, and those rows must then be handed
    // out as if nothing had been read.
    run({QStringLiteral("create table s.seq (id number, v number)"),
        QStringLiteral("insert into s.seq values (1, null)"), QStringLiteral("insert into s.seq values (2, null)"),
        QStringLiteral("insert into s.seq values (3, 30)"), QStringLiteral("insert into s.seq values (4, null)"),
        QStringLiteral("insert into s.seq values (5, 50)")});
    auto cursor = db().open(QStringLiteral("select id, v * 1 w from s.seq order by id"), {});
    // The kind is asked for before the first next(), the moment at which rows read ahead could be
    // lost or repeated.
    EXPECT_EQ(cursor->columns()[1].kind, ColumnKind::Float);
    Rows got;
    while (cursor->next()) got.push_back({cursor->value(0), cursor->value(1)});
    // The ids show a row that was skipped, doubled or out of order, and the nulls in rows 1, 2 and
    // 4 must stay null although the column is Float.
    EXPECT_EQ(got, (Rows{{1, Variant()}, {2, Variant()}, {3, 30}, {4, Variant()}, {5, 50}}));
    // The loop already met the end once; asking again must still say there is no row, not start
    // over or fail.
    EXPECT_FALSE(cursor->next());
}

TEST_F(ResultTest, ComputedTextColumnsKeepTheirDeclaredWidthOnAnEmptyResult)
{
    // The filter builder's criterion rows.
    const auto columns
        = columnsOf(QStringLiteral("select  rpad(' ',2) conector,\nrpad(' ',30) campo,\nrpad(' ',15) operador,\n"
                                   "rpad(' ',40) valor1,\nrpad(' ',40) valor2\nfrom dual\nwhere 1 = 0"));
    // The condition 1 = 0 leaves no row, so no value can tell a width. It has to come from the
    // second argument of rpad: rpad(' ',30) gives 30.
    const std::vector<std::pair<QString, int>> expected
        = {{QStringLiteral("CONECTOR"), 2}, {QStringLiteral("CAMPO"), 30}, {QStringLiteral("OPERADOR"), 15},
            {QStringLiteral("VALOR1"), 40}, {QStringLiteral("VALOR2"), 40}};
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].name, expected[i].first);
        EXPECT_EQ(columns[i].kind, ColumnKind::String);
        EXPECT_EQ(columns[i].size, expected[i].second);
    }
}

TEST_F(ResultTest, ValuesComeInThePlatformsTypes)
{
    // The literal 5 has no declared type and still arrives as a number equal to 5.0. The expected
    // blob is built with its length, 2, because a QByteArray made from the characters alone would
    // stop at the leading zero byte.
    const Rows r = rows(db(), QStringLiteral("select n, v, c, d, m, b, 5 from s.t"));
    ASSERT_EQ(r.size(), 1u);
    const Row expected = {12.5, "texto", "B", DateTime{endOfJanuary}, "memo", QByteArray("\x00\xff", 2), 5.0};
    EXPECT_EQ(r.front(), expected);
}

TEST_F(ResultTest, ValuesAreBoundAsTheEngineStoresThem)
{
    // Each value is checked twice: by the storage class the engine reports and by what is read
    // back. A whole float such as 5.0 is stored as an integer, while 5.25 stays real.
    // 9007199254740992 is 2 to the 53rd, the end of the range in which a double holds every whole
    // number. An empty text becomes null, as in Oracle, and a date is stored as text but comes
    // back as a DateTime.
    const struct {
        const char* name;
        Variant value;
        const char* storedType;
        Variant readBack;
    } cases[] = {
        {"integral float", 5.0, "integer", 5},
        {"fraction", 5.25, "real", 5.25},
        {"large key", 9007199254740992.0, "integer", 9007199254740992.0},
        {"true", true, "integer", 1},
        {"false", false, "integer", 0},
        {"text", "abc", "text", "abc"},
        {"empty text", QString(), "null", Variant()},
        {"null", Variant(), "null", Variant()},
        {"date", DateTime{endOfJanuary}, "text", DateTime{endOfJanuary}},
        {"binary", QByteArray("\x01\x02", 2), "blob", QByteArray("\x01\x02", 2)},
    };
    for (const auto& c : cases) {
        // The parameter is named twice in the statement but given once, so both places must
        // receive the same value.
        const Rows r = rows(db(), QStringLiteral("select typeof(:v), :v from dual"), {{QStringLiteral("v"), c.value}});
        EXPECT_EQ(r.front()[0], Variant(c.storedType)) << c.name;
        EXPECT_EQ(r.front()[1], c.readBack) << c.name;
    }
    // Dates are stored as text, so equality holds only if a bound date is written in the same form
    // as the '2024-01-31 10:30:00' that SetUp inserted.
    EXPECT_EQ(
        scalar(db(), QStringLiteral("select d from s.t where d = :d"), {{QStringLiteral("d"), DateTime{endOfJanuary}}}),
        Variant(DateTime{endOfJanuary}));
}

TEST_F(ResultTest, DateTimesRoundToTheSecondWhenStored)
{
    // A day has 86400 seconds, so this is 10:30:00.9996. Rounding gives 10:30:01, where cutting
    // off the fraction would give 10:30:00.
    const double almostNextSecond = endOfJanuary + 0.9996 / 86400.0;
    db().execute(QStringLiteral("update s.t set d = :d"), {{QStringLiteral("d"), DateTime{almostNextSecond}}});
    EXPECT_EQ(scalar(db(), QStringLiteral("select to_char(d, 'HH24:MI:SS') from s.t")), Variant("10:30:01"));
}

TEST_F(ResultTest, DateColumnRefusesTextThatIsNoDate)
{
    // Bound as plain text, the day-first form is refused by the column's check. The same text
    // passed through to_date is accepted, and errorOf then returns an empty string.
    EXPECT_EQ(errorOf(db(), QStringLiteral("update s.t set d = :d"), {{QStringLiteral("d"), "31/01/2024"}}),
        QStringLiteral("CHECK constraint failed: ORA-01861: literal does not match format string"));
    EXPECT_EQ(errorOf(db(), QStringLiteral("update s.t set d = to_date('31/01/2024', 'DD/MM/YYYY')")), QString());
}

// A column keeps to its declared type on every write, as Oracle's does: a
// NUMBER(p,s) is rounded to s places and refuses more than p digits, a
// VARCHAR2(n) or CHAR(n) more than n characters. s.t has n NUMBER(10,2),
// v VARCHAR2(40), c CHAR(1) and nome VARCHAR2(10).
TEST_F(ResultTest, DeclaredSizesAreKeptOnEveryWrite)
{
    // With number(10,2) there is room for eight digits before the point. 99999999.99 just fits,
    // while 99999999.996 first rounds to 100000000.00, which needs eleven digits and is refused.
    // 0.125001 lies a little above the half so that it rounds to 0.13 however the double is
    // represented. Widths count characters, not bytes: the ten accented letters take twenty bytes
    // in UTF-8 and still fit nome, while "onze letras" has eleven characters and does not.
    const struct {
        const char* name;
        const char* sql;
        Variant value;
        const char* error; // a part of the error, or "" when the write is taken
        const char* readBack; // select that reads what was stored
        Variant stored;
    } cases[] = {
        {"number_rounded_on_update", "update s.t set n = :x", 12.3456, "", "select n from s.t", 12.35},
        {"number_rounded_on_insert", "insert into s.t (n) values (:x)", 0.125001, "",
            "select n from s.t where n < 1", 0.13},
        {"number_largest", "update s.t set n = :x", 99999999.99, "", "select n from s.t", 99999999.99},
        {"number_negative_largest", "update s.t set n = :x", -99999999.99, "", "select n from s.t", -99999999.99},
        {"number_too_large_once_rounded", "update s.t set n = :x", 99999999.996,
            "ORA-01438: value larger than specified precision allowed for this column", "select n from s.t", 12.5},
        {"number_too_large", "update s.t set n = :x", 100000000.0, "ORA-01438", "select n from s.t", 12.5},
        {"number_too_large_as_literal", "update s.t set n = 1e9", Variant(), "ORA-01438", "select n from s.t", 12.5},
        {"text_at_its_width", "update s.t set v = :x", QString(40, u'x'), "", "select length(v) from s.t", 40},
        {"text_past_its_width", "update s.t set v = :x", QString(41, u'x'),
            "ORA-12899: value too large for column \"S\".\"T\".\"V\" (maximum: 40)", "select v from s.t", "texto"},
        {"accented_text_counts_characters", "update s.t set nome = :x", QStringLiteral("ÇÃÉÍÓÚÀÂÊÔ"), "",
            "select nome from s.t", QStringLiteral("ÇÃÉÍÓÚÀÂÊÔ")},
        {"char_past_its_width", "update s.t set c = :x", "BB", "ORA-12899: value too large for column \"S\".\"T\".\"C\"",
            "select c from s.t", "B"},
        {"text_past_its_width_on_insert", "insert into s.t (nome) values (:x)", "onze letras", "ORA-12899",
            "select count(*) from s.t", 1},
    };
    for (const auto& c : cases) {
        ParamList params;
        // The case with 1e9 written in the statement has no :x, so its null value means that no
        // parameter is passed at all.
        if (!c.value.isNull()) params.push_back({QStringLiteral("x"), c.value});
        const QString error = errorOf(db(), QString::fromUtf8(c.sql), params);
        // Only a part is looked for, since the engine puts its own words around the Oracle
        // message.
        if (*c.error)
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.name << ": " << error;
        else
            EXPECT_EQ(error, QString()) << c.name;
        // This is read after a refused write too: the earlier value must still be there, so n is
        // still 12.5 after ORA-01438.
        EXPECT_EQ(scalar(db(), QString::fromUtf8(c.readBack)), c.stored) << c.name;
        // Puts the row back for the next case. Rows added by the insert cases have no v and are
        // deleted by that; without it the last case would count 2 rows instead of 1, and the
        // readings of a single value would no longer be sure of their row.
        run({QStringLiteral("delete s.t where v is null"),
            QStringLiteral("update s.t set n = 12.5, v = 'texto', c = 'B', nome = 'n1'")});
    }
}

// A text that reads as no number, compared with a number column, is
// ORA-01722 whether it is written in the statement or bound to a
// parameter, as Oracle converts it to a number; a number bound as text
// still finds its row.
TEST_F(ResultTest, TextComparedWithANumberColumnMustReadAsANumber)
{
    const struct {
        const char* sql;
        Variant value;
        const char* error;
    } cases[] = {
        {"select 1 from s.t where n = :x", "doze", "ORA-01722"},
        {"select 1 from s.t where n <> :x", "doze", "ORA-01722"},
        {"select 1 from s.t where :x = n", "doze", "ORA-01722"},
        {"select 1 from s.t where n = 'doze'", Variant(), "ORA-01722"},
        {"select 1 from s.t where n = :x", "12.5", ""},
        {"select 1 from s.t where n = :x", 12.5, ""},
        {"select 1 from s.t where n = :x", Variant(), ""},
        {"select 1 from s.t where v = :x", "doze", ""},
    };
    for (const auto& c : cases) {
        // The parameter is passed in each case, also in the one with 'doze' written in the
        // statement, which does not name it; the error expected there is still ORA-01722.
        const ParamList params = {{QStringLiteral("x"), c.value}};
        EXPECT_TRUE(openErrorOf(db(), QString::fromUtf8(c.sql), params).contains(QString::fromUtf8(c.error)))
            << c.sql << " with " << c.value.toString();
    }
    // The text "12.5" is compared as a number and finds the row. A null parameter makes the
    // comparison unknown, so the next check gets no rows and no error.
    EXPECT_EQ(rows(db(), QStringLiteral("select 1 from s.t where n = :x"), {{QStringLiteral("x"), "12.5"}}).size(), 1u);
    EXPECT_TRUE(rows(db(), QStringLiteral("select 1 from s.t where n = :x"), {{QStringLiteral("x"), Variant()}}).empty());
}

TEST_F(ResultTest, EngineErrorsKeepTheEnginesText)
{
    // The reference names the parent as "S.PAI" in quotes, one name with a dot in it, which is how
    // the engine's own messages below write the table.
    run({QStringLiteral("create table s.pai (id number primary key)"),
        QStringLiteral("create table s.filho (id number primary key, pai number not null references \"S.PAI\" (id))"),
        QStringLiteral("insert into s.pai values (1)"), QStringLiteral("insert into s.filho values (1, 1)")});
    // The cases share the rows above, and because each statement is refused, none alters what the
    // next one meets. The parent 1 can't be deleted while the child (1, 1) refers to it. The
    // messages are compared whole and show names in upper case, even the misspelt SELEC.
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"insert into s.pai values (1)", "UNIQUE constraint failed: S.PAI.ID"},
        {"insert into s.filho values (2, 99)", "FOREIGN KEY constraint failed"},
        {"delete s.pai", "FOREIGN KEY constraint failed"},
        {"insert into s.filho (id) values (3)", "NOT NULL constraint failed: S.FILHO.PAI"},
        {"select * from s.nada", "no such table: S.NADA"},
        {"selec 1 from dual", "near \"SELEC\": syntax error"},
        {"select x from dual", "no such column: X"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(db(), QLatin1String(c.sql)), QString::fromUtf8(c.error)) << c.sql;
}

TEST_F(ResultTest, BadInputGivesAClearErrorOrTheRightResult)
{
    // A NUL inside a bound text is kept, not cut.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The text has three characters with the NUL in the middle; taken as a NUL-terminated string
    // it would come back as "a".
    db().execute(QStringLiteral("update s.t set v = :v"), {{QStringLiteral("v"), withNul}});
    EXPECT_EQ(scalar(db(), QStringLiteral("select v from s.t")), Variant(withNul));
    // A huge text goes in and comes back whole.
    const QString huge(3'000'000, u'z');
    // The column m is a clob and has no declared width, so three million characters must be
    // accepted; length() shows that none was dropped.
    db().execute(QStringLiteral("update s.t set m = :m"), {{QStringLiteral("m"), huge}});
    EXPECT_EQ(scalar(db(), QStringLiteral("select length(m) from s.t")), Variant(3'000'000));
    // An open quote, an open parenthesis, an empty quoted name, an unknown sort column, a block
    // without its end, no statement at all and a control character. Only the presence of an error
    // is required, as its wording may come from different places.
    const char* const broken[] = {
        "select 'sem fim from dual",
        "select * from (select 1 from dual",
        "select Upper(\"\") from dual",
        "select 1 from dual order by \"NADA\"",
        "begin insert into s.t (n) values (1);",
        "",
        "select \x01 from dual",
    };
    for (const char* sql : broken) EXPECT_NE(openErrorOf(db(), QString::fromUtf8(sql)), QString()) << sql;
    // This block is well formed, so the failure is not about syntax: it was opened as a query and
    // has no rows to give, which has a message of its own.
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("BEGIN NULL; END;")), QStringLiteral("The statement returns no rows"));
}

} // namespace
} // namespace vdb::test
