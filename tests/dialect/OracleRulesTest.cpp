// Oracle rules the module relies on, through TQuery on the demo database:
// the kinds of fields of an empty result, NVL's type, a number column
// searched with text, the (+) mark next to derived tables and SELECT *,
// and dates written in several ways.

#include "DialectSupport.h"

#include "Errors.h"
#include "QuerySupport.h"
#include "TQuery.h"
#include "mixcorte/MixCorteModel.h"

#include <gtest/gtest.h>

namespace dialecttest {
namespace {

using testsupport::ColumnShape;
using testsupport::columnsOf;
using testsupport::databaseErrorOf;
using testsupport::openQuery;
using testsupport::rowsOf;
using vdb::TFieldType;

// The test framework builds the fixture anew for each test, so each one works on a demo_ of its
// own. The query helpers are not handed demo_, which only has to stay alive while they work.
class OracleRulesTest : public ::testing::Test {
protected:
    mixcorte::server::ScratchDatabase demo_; // alias "Data_Base"
};

// The same statement runs twice, with a key that finds nothing and with one that finds rows. Both
// results are held against one written list, so a fault common to both would still show.
TEST_F(OracleRulesTest, FieldsOfAnEmptyResultHaveTheKindsOfAFullOne)
{
    auto empty = openQuery(mixcorte::derivedReadSql(), {{QStringLiteral("id_mix_corte"), -1.0}});
    auto full = openQuery(mixcorte::derivedReadSql(), {{QStringLiteral("id_mix_corte"), 1.0}});
    ASSERT_TRUE(empty->IsEmpty());
    ASSERT_FALSE(full->IsEmpty());
    const std::vector<ColumnShape> expected = {
        {QStringLiteral("ID_MIX_CORTE_DERIVADO"), TFieldType::ftFloat},
        {QStringLiteral("ID_MIX_CORTE"), TFieldType::ftFloat},
        {QStringLiteral("SEQUENCIAL_PRODUTO"), TFieldType::ftFloat},
        {QStringLiteral("REUTILIZA_ETIQUETA"), TFieldType::ftFloat},
        {QStringLiteral("CODIGO_PRODUTO"), TFieldType::ftString},
        {QStringLiteral("DESCRICAO_PRODUTO"), TFieldType::ftString},
        {QStringLiteral("PERCENTUAL_PESO_ENTRADA"), TFieldType::ftFloat},
        {QStringLiteral("PALETIZAR"), TFieldType::ftFloat},
        {QStringLiteral("ID_MODELO_PALLET"), TFieldType::ftFloat},
        {QStringLiteral("DESCRICAO_MODELO_PALLET"), TFieldType::ftString},
    };
    EXPECT_EQ(columnsOf(*empty), expected);
    EXPECT_EQ(columnsOf(*full), expected);
}

// An expression put into the select list of the test's statement, where it may use the aliases m
// and x, and the field kind it must give.
struct KindCase {
    const char* expression;
    TFieldType kind;
};

TEST_F(OracleRulesTest, ComputedColumnsTakeTheirKindFromTheStatement)
{
    // The kind follows Oracle's typing and not the look of the arguments: nvl of a number column
    // with '0' is a number, decode takes the kind of its results 1 and 0 although it compares
    // text, and a number joined to 'Mix ' becomes text. A date less one day is still a date.
    const KindCase cases[] = {
        {"nvl(m.descricao, 'x')", TFieldType::ftString},
        {"nvl(m.id_mix_corte, '0')", TFieldType::ftFloat},
        {"count(*) over ()", TFieldType::ftFloat},
        {"m.id_mix_corte + 1", TFieldType::ftFloat},
        {"sysdate", TFieldType::ftDateTime},
        {"sysdate - 1", TFieldType::ftDateTime},
        {"to_date('31/12/2023', 'DD/MM/YYYY')", TFieldType::ftDateTime},
        {"to_char(sysdate, 'YYYY-MM-DD')", TFieldType::ftString},
        {"'Mix ' || m.id_mix_corte", TFieldType::ftString},
        {"decode(m.forma_pesagem, 'B', 1, 0)", TFieldType::ftFloat},
        {"case when m.id_mix_corte > 1 then m.descricao end", TFieldType::ftString},
        {"(select max(p.descricao) from vorta_ven.produto p)", TFieldType::ftString},
        {"x.n", TFieldType::ftFloat},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // The condition 1 = 0 leaves no row, so no value can give the kind away. The derived table
        // x is there for the case x.n, where n is itself a computed number.
        const QString sql = QStringLiteral("select %1 v from vorta_pcp.mix_corte m, (select nvl(max(id_modelo_pallet), 0) n "
                                           "from vorta_pcp.modelo_pallet) x where 1 = 0")
                                .arg(QString::fromUtf8(c.expression));
        auto query = openQuery({sql});
        ASSERT_TRUE(query->IsEmpty());
        EXPECT_EQ(query->Fields(0)->DataType(), c.kind);
    }
}

// The width is the size the field must report, with 0 for a text whose length the statement does
// not fix, such as the concatenation and the to_char below.
struct WidthCase {
    const char* expression;
    int width;
};

// The width of a computed text is what the statement declares, the same on
// every engine; here m.descricao is VARCHAR2(100), m.forma_pesagem CHAR(1).
TEST_F(OracleRulesTest, ComputedTextsTakeTheWidthTheStatementDeclares)
{
    // Widths count the characters of the value: 'd''agua' holds d'agua, six characters, as the
    // doubled quote is one. The first decode takes the longer of BALANCA (7) and PECA (4); in the
    // second, null adds nothing to the CHAR(1) column. Both max and nvl keep the 100 of their
    // column.
    const WidthCase cases[] = {
        {"'d''agua'", 6},
        {"rpad(m.descricao, 30)", 30},
        {"nvl(m.descricao, 'x')", 100},
        {"decode(m.forma_pesagem, 'B', 'BALANCA', 'PECA')", 7},
        {"decode(m.id_mix_corte, 1, null, m.forma_pesagem)", 1},
        {"case when m.id_mix_corte > 1 then m.forma_pesagem else 'nenhuma' end", 1},
        {"(select max(p.descricao) from vorta_pcp.mix_corte p)", 100},
        {"m.descricao || '!'", 0},
        {"to_char(sysdate, 'YYYY')", 0},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // No condition holds back the rows here, yet the width must be the declared one and not
        // the length of the texts read.
        auto query = openQuery({QStringLiteral("select %1 v from vorta_pcp.mix_corte m").arg(QString::fromUtf8(c.expression))});
        ASSERT_EQ(query->Fields(0)->DataType(), TFieldType::ftString);
        EXPECT_EQ(query->Fields(0)->Size(), c.width);
    }
}

// The condition picks derived rows without a pallet model, so both nvl calls fall back to their
// second argument: the first has no id, and the outer join finds no mp row. The text '0' must then
// come out as the number 0, and the number 0 as the text 0.
TEST_F(OracleRulesTest, NvlHasTheTypeOfItsFirstArgument)
{
    auto query = openQuery({QStringLiteral("select nvl(d.id_modelo_pallet, '0') modelo, nvl(mp.descricao, 0) descricao"),
        QStringLiteral("  from vorta_pcp.mix_corte_derivado d, vorta_pcp.modelo_pallet mp"),
        QStringLiteral(" where mp.id_modelo_pallet(+) = d.id_modelo_pallet and d.id_modelo_pallet is null")});
    ASSERT_FALSE(query->IsEmpty());
    EXPECT_EQ(query->FieldByName(QStringLiteral("MODELO"))->DataType(), TFieldType::ftFloat);
    EXPECT_EQ(query->FieldByName(QStringLiteral("MODELO"))->AsFloat(), 0.0);
    EXPECT_EQ(query->FieldByName(QStringLiteral("DESCRICAO"))->DataType(), TFieldType::ftString);
    EXPECT_EQ(query->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("0"));
}

TEST_F(OracleRulesTest, NumberColumnSearchedWithTextRaisesInvalidNumber)
{
    // Text that is no number must be refused with different operators, on either side of them,
    // through a quoted output name and in a delete. Without that, the <> case could quietly return
    // rows instead of an error.
    const char* refused[] = {
        "select * from vorta_pcp.mix_corte where id_mix_corte = 'abc'",
        "select * from vorta_pcp.mix_corte m where 'abc' <> m.id_mix_corte",
        // as a search dialog asks: the caller's statement wrapped, its columns by output name
        ("select * from (select id_mix_corte \"Código\", descricao from vorta_pcp.mix_corte)\n"
         "/* Clausula WHERE */ where \"Código\" = 'abc'"),
        "delete vorta_pcp.mix_corte where id_mix_corte >= 'x1'",
    };
    for (const char* sql : refused) {
        const QString error = databaseErrorOf([&] { openQuery({QString::fromUtf8(sql)}); });
        EXPECT_TRUE(error.contains(QLatin1String("ORA-01722"))) << sql << "\n" << error.toStdString();
    }
    // The server's wording of the error keeps the engine's text for the dialog.
    const vdb::Variant worded = testsupport::selectValue(
        QStringLiteral("select vorta.pkg_erro.mensagem_erro(:m) from dual"),
        {{QStringLiteral("m"), QStringLiteral("ORA-01722: invalid number")}});
    EXPECT_TRUE(worded.toString().contains(QLatin1String("ORA-01722")));

    // Text against a text column, and text that reads as a number, still find their rows.
    EXPECT_EQ(rowsOf(*openQuery({QStringLiteral("select id_mix_corte from vorta_pcp.mix_corte where id_mix_corte = '1'")})).size(), 1u);
    EXPECT_EQ(rowsOf(*openQuery({QStringLiteral(
                  "select id_mix_corte from vorta_pcp.mix_corte where descricao = 'DESOSSA TRASEIRO BOI'")})).size(),
        1u);
}

// Both lists are the lines of one statement. The ANSI form is the yardstick: the marked one must
// give the same columns and the same rows in the same order.
struct JoinPair {
    const char* title;
    QStringList marked; // with the (+) mark
    QStringList ansi; // the same question with LEFT JOIN
};

TEST_F(OracleRulesTest, OuterJoinMarksAnswerAsTheirAnsiForms)
{
    // In the third pair mp is the optional side but stands first in FROM, so SELECT * gives its
    // columns first; the ANSI form starts from d and has to name mp.* and d.* to match. In the
    // last pair the comment ends with its line, so a translation that lost the line break would
    // also lose the condition id_mix_corte = 1 and could count too many rows.
    const JoinPair pairs[] = {
        {"mark inside a derived table, and one outside it",
            {QStringLiteral("select x.id_mix_corte_derivado, x.descricao, p.codigo_produto"),
                QStringLiteral("  from (select d.id_mix_corte_derivado, d.sequencial_produto, mp.descricao"),
                QStringLiteral("          from vorta_pcp.mix_corte_derivado d, vorta_pcp.modelo_pallet mp"),
                QStringLiteral("         where mp.id_modelo_pallet(+) = d.id_modelo_pallet) x,"),
                QStringLiteral("       vorta_ven.produto p"),
                QStringLiteral(" where p.sequencial_produto(+) = x.sequencial_produto"),
                QStringLiteral(" order by 1")},
            {QStringLiteral("select x.id_mix_corte_derivado, x.descricao, p.codigo_produto"),
                QStringLiteral("  from (select d.id_mix_corte_derivado, d.sequencial_produto, mp.descricao"),
                QStringLiteral("          from vorta_pcp.mix_corte_derivado d left join vorta_pcp.modelo_pallet mp"),
                QStringLiteral("            on mp.id_modelo_pallet = d.id_modelo_pallet) x"),
                QStringLiteral("  left join vorta_ven.produto p on p.sequencial_produto = x.sequencial_produto"),
                QStringLiteral(" order by 1")}},
        {"ANSI join inside a derived table, mark outside it",
            {QStringLiteral("select x.id_mix_corte_derivado, m.descricao"),
                QStringLiteral("  from vorta_pcp.mix_corte m,"),
                QStringLiteral("       (select d.id_mix_corte_derivado, d.id_mix_corte from vorta_pcp.mix_corte_derivado d"),
                QStringLiteral("          join vorta_ven.produto p on p.sequencial_produto = d.sequencial_produto) x"),
                QStringLiteral(" where x.id_mix_corte(+) = m.id_mix_corte order by 1, 2")},
            {QStringLiteral("select x.id_mix_corte_derivado, m.descricao"),
                QStringLiteral("  from vorta_pcp.mix_corte m left join"),
                QStringLiteral("       (select d.id_mix_corte_derivado, d.id_mix_corte from vorta_pcp.mix_corte_derivado d"),
                QStringLiteral("          join vorta_ven.produto p on p.sequencial_produto = d.sequencial_produto) x"),
                QStringLiteral("    on x.id_mix_corte = m.id_mix_corte order by 1, 2")}},
        {"SELECT * keeps the FROM order",
            {QStringLiteral("select * from vorta_pcp.modelo_pallet mp, vorta_pcp.mix_corte_derivado d"),
                QStringLiteral(" where mp.id_modelo_pallet(+) = d.id_modelo_pallet order by d.id_mix_corte_derivado")},
            {QStringLiteral("select mp.*, d.* from vorta_pcp.mix_corte_derivado d left join vorta_pcp.modelo_pallet mp"),
                QStringLiteral(" on mp.id_modelo_pallet = d.id_modelo_pallet order by d.id_mix_corte_derivado")}},
        {"a -- comment among the conditions",
            {QStringLiteral("select count(*) n from vorta_pcp.mix_corte_derivado m, vorta_pcp.modelo_pallet mp"),
                QStringLiteral(" where mp.id_modelo_pallet(+) = m.id_modelo_pallet -- c"),
                QStringLiteral("   and m.id_mix_corte = 1")},
            {QStringLiteral("select count(*) n from vorta_pcp.mix_corte_derivado m left join vorta_pcp.modelo_pallet mp"),
                QStringLiteral(" on mp.id_modelo_pallet = m.id_modelo_pallet where m.id_mix_corte = 1")}},
    };
    for (const JoinPair& p : pairs) {
        SCOPED_TRACE(p.title);
        auto marked = openQuery(p.marked);
        auto ansi = openQuery(p.ansi);
        EXPECT_EQ(columnsOf(*marked), columnsOf(*ansi));
        // Rows are compared in order, so the statements that can return several rows carry an
        // ORDER BY.
        EXPECT_EQ(rowsOf(*marked), rowsOf(*ansi));
        // Two empty results would be equal and prove nothing.
        EXPECT_FALSE(marked->IsEmpty());
    }
}

// Writes the same day in three ways, as to_date, as a date literal and as a parameter, then looks
// it up with yet another format. Equality finds all three only if they are stored alike.
TEST_F(OracleRulesTest, DatesAreStoredOneWaySoEqualDatesCompareEqual)
{
    const QString insert = QStringLiteral(
        "insert into vorta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave) values (1, %1, %2)");
    testsupport::execSql({insert.arg(QStringLiteral("to_date('31/12/2023', 'DD/MM/YYYY')"), QStringLiteral("1"))});
    testsupport::execSql({insert.arg(QStringLiteral("date '2023-12-31'"), QStringLiteral("2"))});
    // The value counts days from 30/12/1899, and without a fraction it is midnight, like the other
    // two.
    testsupport::execSql({insert.arg(QStringLiteral(":d"), QStringLiteral("3"))},
        {{QStringLiteral("d"), vdb::Variant(vdb::DateTime{45291.0})}}); // 31/12/2023
    // Bare text is not read as a date here: it must raise the format error, so key 4 is missing
    // from the rows expected below.
    const QString error = databaseErrorOf(
        [&] { testsupport::execSql({insert.arg(QStringLiteral("'2023-12-31'"), QStringLiteral("4"))}); });
    EXPECT_TRUE(error.contains(QLatin1String("ORA-01861"))) << error.toStdString();

    auto same = openQuery({QStringLiteral("select chave from vorta_fis.inconsistencia_contabilizacao"),
        QStringLiteral(" where data = to_date('31-12-2023', 'DD-MM-YYYY') order by chave")});
    EXPECT_EQ(rowsOf(*same), (std::vector<testsupport::Row>{{1.0}, {2.0}, {3.0}}));
}

} // namespace
} // namespace dialecttest
