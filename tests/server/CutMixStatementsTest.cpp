// The statements the cut-mix screens and the screen framework send, run
// through TQuery on a fresh demo database; the cut-mix statements are the
// very texts of the mix model that the screens send.

#include "ScratchDatabase.h"

#include "mixcorte/MixCorteModel.h"

#include "FormatSettings.h"
#include "QuerySupport.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace testsupport;
using namespace mixcorte;
using vdb::TFieldType;
using vdb::Variant;

// A caller's statement as the search dialog wraps it, with a search
// condition and the order of a title click.
QStringList wrappedSearch(const QString& callerStatement, const QString& condition, const QString& order)
{
    // The caller's statement becomes a subselect, so the condition and order can name only its
    // output columns, such as "Descrição", not the columns of the tables beneath. The markers are
    // ordinary SQL comments to the database.
    return {QStringLiteral("SELECT * FROM ("), callerStatement, QStringLiteral(")"),
            QStringLiteral("/* Clausula WHERE */"), condition, QStringLiteral("/* Clausula ORDER BY */"), order};
}

// Numeric columns are read as ftFloat, so expected codes are built as doubles: numbers({1, 2})
// holds 1.0 and 2.0.
std::vector<Variant> numbers(std::initializer_list<double> values)
{
    return std::vector<Variant>(values.begin(), values.end());
}

class CutMixStatements : public ::testing::Test {
protected:
    // The tests never name this member; it only has to live as long as the test. GoogleTest builds
    // a new fixture object for each test, so rows inserted by one test are not seen by another.
    mixcorte::server::ScratchDatabase db;
};

// --- list screen --------------------------------------------------------------

TEST_F(CutMixStatements, MixListGivesEveryMixByCodeWithTheNameOfItsWeighingMode)
{
    // Adds a mode letter without a name and, in the next line, a null mode. Code 9 goes in before
    // code 8, so the ascending order expected below has to come from the statement, not from the
    // order of insertion.
    execSql({QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE VALUES (9, 'MIX COM CÓDIGO ESTRANHO', 'X')")});
    execSql({QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE VALUES (8, 'MIX SEM PESAGEM', NULL)")});

    auto query = openQuery(mixListSql());

    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"ID_MIX_CORTE", TFieldType::ftFloat},
                                                           {"DESCRICAO", TFieldType::ftString},
                                                           {"FORMA_PESAGEM", TFieldType::ftString},
                                                           {"DESCRICAO_FORMA_PESAGEM", TFieldType::ftString}}));
    EXPECT_EQ(columnValues(*query, "ID_MIX_CORTE"), numbers({1, 2, 3, 8, 9}));
    EXPECT_EQ(columnValues(*query, "FORMA_PESAGEM"), (std::vector<Variant>{"B", "V", "T", {}, "X"}));
    // An empty {} is a null Variant. The null mode and the unknown letter both give a null name,
    // yet mixes 8 and 9 stay in the list.
    EXPECT_EQ(columnValues(*query, "DESCRICAO_FORMA_PESAGEM"),
              (std::vector<Variant>{"Balança", "Virtual na Saída", "Totalmente Virtual", {}, {}}));
}

struct ReworkedListCase {
    const char* name;
    QStringList tail;   // lines the sort and filter code append
    // Codes in the order in which the rows must arrive, since the comparison is by position. An
    // empty list means the statement must still open, but without rows.
    std::vector<double> expectedCodes;
};

void PrintTo(const ReworkedListCase& c, std::ostream* os) { *os << c.name; }

class ReworkedMixList : public CutMixStatements, public ::testing::WithParamInterface<ReworkedListCase> {};

TEST_P(ReworkedMixList, SortAndFilterLinesAfterTheWrappedSelectRun)
{
    std::vector<Variant> expected(GetParam().expectedCodes.begin(), GetParam().expectedCodes.end());
    // The tail is simply added after the last line of the list statement. This works only while
    // that statement ends so that a WHERE or ORDER BY may follow.
    EXPECT_EQ(selectColumn(mixListSql() + GetParam().tail, "ID_MIX_CORTE"), expected);
}

// Mixes 1, 2 and 3 have the weighing modes B, V and T. In the OR case 'V' picks mix 2 and the
// description pattern adds mix 3. In the AND case IN ('B','T') leaves 1 and 3, and BETWEEN 2 AND 3
// then drops 1. The trial run adds 1 = 0, which makes the database accept or reject the filter
// text without returning rows. Descending order is the exact reverse of ascending.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReworkedMixList,
    ::testing::Values(
        ReworkedListCase{"title_click_sorts_ascending",
                         {"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""},
                         {2, 3, 1}},
        ReworkedListCase{"header_click_sorts_descending",
                         {"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\" DESC"},
                         {1, 3, 2}},
        ReworkedListCase{"filter_rows_joined_by_or",
                         {"/* Clausula WHERE */", "WHERE ", "  \"FORMA_PESAGEM\" = 'V'",
                          "OR  \"DESCRICAO\" LIKE '%AGULHA%'", "/* Clausula ORDER BY */", "ORDER BY \"ID_MIX_CORTE\""},
                         {2, 3}},
        ReworkedListCase{"filter_with_in_list_and_between",
                         {"/* Clausula WHERE */", "WHERE ", "  \"FORMA_PESAGEM\" IN ('B','T')",
                          "AND  \"ID_MIX_CORTE\" BETWEEN 2 AND 3"},
                         {3}},
        ReworkedListCase{"filter_trial_run_opens_without_rows",
                         {"/* Clausula WHERE */", "WHERE ", "  \"DESCRICAO\" LIKE 'DESOSSA%'", "AND 1 = 0"},
                         {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutMixStatements, FilterCriteriaStatementDefinesFiveTextColumnsAndNoRows)
{
    // Each rpad gives a text column of fixed width, and where 1 = 0 keeps the row of dual out, so
    // the result has columns but no data. The aliases are unquoted and come back in upper case.
    auto query = openQuery({"select  rpad(' ',2) conector,", "rpad(' ',30) campo,", "rpad(' ',15) operador,",
                            "rpad(' ',40) valor1,", "rpad(' ',40) valor2", "from dual", "where 1 = 0"});

    EXPECT_TRUE(query->IsEmpty());
    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"CONECTOR", TFieldType::ftString},
                                                           {"CAMPO", TFieldType::ftString},
                                                           {"OPERADOR", TFieldType::ftString},
                                                           {"VALOR1", TFieldType::ftString},
                                                           {"VALOR2", TFieldType::ftString}}));
}

// --- mix rows -----------------------------------------------------------------

TEST_F(CutMixStatements, MixInsertUpdateAndDeleteReachTheTable)
{
    // Opens a new query on every call, so the checks see what is in the table and not rows held by
    // an earlier query.
    const auto mixRow = [](double id) {
        return rowsOf(*openQuery({"SELECT DESCRICAO, FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = :ID"},
                                 {{"ID", id}}));
    };

    execSql(mixInsertSql(), {{"ID_MIX_CORTE", 10.0}, {"DESCRICAO", "DESOSSA TESTE"}, {"FORMA_PESAGEM", "B"}});
    EXPECT_EQ(mixRow(10), (std::vector<Row>{{"DESOSSA TESTE", "B"}}));

    // The key itself changes here: OLD_ID_MIX_CORTE finds the row as it was (10) and ID_MIX_CORTE
    // carries the new value (11). Afterwards nothing may be left under 10.
    execSql(mixModifySql(), {{"ID_MIX_CORTE", 11.0}, {"DESCRICAO", "DESOSSA ALTERADA"}, {"FORMA_PESAGEM", "T"},
                        {"OLD_ID_MIX_CORTE", 10.0}});
    EXPECT_TRUE(mixRow(10).empty());
    EXPECT_EQ(mixRow(11), (std::vector<Row>{{"DESOSSA ALTERADA", "T"}}));

    execSql(mixDeleteSql(), {{"OLD_id_mix_corte", 11.0}});
    EXPECT_TRUE(mixRow(11).empty());
}

// --- origin rows --------------------------------------------------------------

TEST_F(CutMixStatements, OriginReadListsTheMixProductsByProductCode)
{
    auto query = openQuery(originReadSql(), {{"id_mix_corte", 2.0}});

    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"ID_MIX_CORTE_ORIGEM", TFieldType::ftFloat},
                                                           {"ID_MIX_CORTE", TFieldType::ftFloat},
                                                           {"SEQUENCIAL_PRODUTO", TFieldType::ftFloat},
                                                           {"CODIGO_PRODUTO", TFieldType::ftString},
                                                           {"DESCRICAO_PRODUTO", TFieldType::ftString}}));
    // Product codes are text, so they are compared and sorted as strings. The code and the
    // description belong to the product, while the row's own data are the three numeric keys
    // before them.
    EXPECT_EQ(columnValues(*query, "CODIGO_PRODUTO"), texts({"1002", "1006"}));
    EXPECT_EQ(columnValues(*query, "DESCRICAO_PRODUTO"), texts({"DIANTEIRO BOI", "QUARTO DIANTEIRO VACA"}));
    EXPECT_EQ(columnValues(*query, "ID_MIX_CORTE"), numbers({2, 2}));
}

TEST_F(CutMixStatements, OriginInsertUpdateAndDeleteReachTheTable)
{
    // Mix 3 starts with product 1003 alone. Each step below is judged by the full list of codes,
    // so damage to that existing row would show as well.
    const auto originCodes = [] { return selectColumn(originReadSql(), "CODIGO_PRODUTO", {{"id_mix_corte", 3.0}}); };

    execSql(originInsertSql(), {{"id_mix_corte_origem", 100.0}, {"id_mix_corte", 3.0}, {"sequencial_produto", 1.0}});
    EXPECT_EQ(originCodes(), texts({"1001", "1003"}));

    // Changes the product and the row's key together: product 1 (code 1001) becomes product 5
    // (code 1005), and key 100 becomes 101.
    execSql(originModifySql(), {{"id_mix_corte_origem", 101.0}, {"id_mix_corte", 3.0}, {"sequencial_produto", 5.0},
                           {"old_id_mix_corte_origem", 100.0}});
    EXPECT_EQ(originCodes(), texts({"1003", "1005"}));
    // The list is ordered by product code, so the changed row, now 1005, is the last one after
    // 1003.
    EXPECT_EQ(selectColumn(originReadSql(), "ID_MIX_CORTE_ORIGEM", {{"id_mix_corte", 3.0}}).back(), Variant(101.0));

    execSql(originDeleteSql(), {{"old_id_mix_corte_origem", 101.0}});
    EXPECT_EQ(originCodes(), texts({"1003"}));
}

// --- derived rows -------------------------------------------------------------

TEST_F(CutMixStatements, DerivedReadGivesNullCodesAsZeroAndThePalletModelWhenThereIsOne)
{
    auto query = openQuery(derivedReadSql(), {{"id_mix_corte", 1.0}});

    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"ID_MIX_CORTE_DERIVADO", TFieldType::ftFloat},
                                                           {"ID_MIX_CORTE", TFieldType::ftFloat},
                                                           {"SEQUENCIAL_PRODUTO", TFieldType::ftFloat},
                                                           {"REUTILIZA_ETIQUETA", TFieldType::ftFloat},
                                                           {"CODIGO_PRODUTO", TFieldType::ftString},
                                                           {"DESCRICAO_PRODUTO", TFieldType::ftString},
                                                           {"PERCENTUAL_PESO_ENTRADA", TFieldType::ftFloat},
                                                           {"PALETIZAR", TFieldType::ftFloat},
                                                           {"ID_MODELO_PALLET", TFieldType::ftFloat},
                                                           {"DESCRICAO_MODELO_PALLET", TFieldType::ftString}}));
    const auto codes = columnValues(*query, "CODIGO_PRODUTO");
    // Checks only that the codes ascend, compared as text, without listing them.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end(),
                               [](const Variant& a, const Variant& b) { return a.toString() < b.toString(); }));

    // LAGARTO is stored with a null label option and palletising.
    query->First();
    while (!query->Eof() && query->FieldByName("DESCRICAO_PRODUTO")->AsString() != "LAGARTO") query->Next();
    // The loop stops either on the product or at the end. Without this check a missing product
    // would let the expectations below read fields when there is no matching row.
    ASSERT_FALSE(query->Eof());
    // The two options come out as zero although null is stored, while the percentage and the
    // pallet model's name stay null: the statement replaces nulls only where the screen needs a
    // code.
    EXPECT_EQ(query->FieldByName("REUTILIZA_ETIQUETA")->Value(), Variant(0.0));
    EXPECT_EQ(query->FieldByName("PALETIZAR")->Value(), Variant(0.0));
    EXPECT_TRUE(query->FieldByName("PERCENTUAL_PESO_ENTRADA")->IsNull());
    EXPECT_TRUE(query->FieldByName("DESCRICAO_MODELO_PALLET")->IsNull());

    // CONTRA FILÉ is palletised on the first pallet model.
    query->First();
    while (!query->Eof() && query->FieldByName("DESCRICAO_PRODUTO")->AsString() != "CONTRA FILÉ") query->Next();
    ASSERT_FALSE(query->Eof());
    EXPECT_EQ(query->FieldByName("PALETIZAR")->Value(), Variant(1.0));
    // The name comes from the pallet model the row refers to; a row without a model has null here,
    // as LAGARTO shows above.
    EXPECT_EQ(query->FieldByName("DESCRICAO_MODELO_PALLET")->AsString(), "PALLET PBR 1,00 X 1,20");
}

TEST_F(CutMixStatements, DerivedInsertUpdateAndDeleteReachTheTable)
{
    const Params newRow{{"id_mix_corte_derivado", 200.0}, {"id_mix_corte", 3.0},   {"sequencial_produto", 7.0},
                        {"reutiliza_etiqueta", 0.0},      {"percentual_peso_entrada", 12.5},
                        {"paletizar", 1.0},               {"id_modelo_pallet", 2.0}};
    execSql(derivedInsertSql(), newRow);
    const auto pick = [] {
        // Reads the table directly, because derivedReadSql turns null options into zero and would
        // hide whether a null was really stored. The limit of 200 leaves out the rows that mix 3
        // already has, so exactly the test's own row is expected.
        return rowsOf(*openQuery({"SELECT ID_MIX_CORTE_DERIVADO, SEQUENCIAL_PRODUTO, REUTILIZA_ETIQUETA, "
                                  "PERCENTUAL_PESO_ENTRADA, PALETIZAR, ID_MODELO_PALLET "
                                  "FROM VORTA_PCP.MIX_CORTE_DERIVADO WHERE ID_MIX_CORTE = 3 AND ID_MIX_CORTE_DERIVADO >= 200"}));
    };
    EXPECT_EQ(pick(), (std::vector<Row>{{200.0, 7.0, 0.0, 12.5, 1.0, 2.0}}));

    // Variant() binds a null. The label option and the pallet model had values after the insert,
    // so this also shows that an update can empty them again. The fraction 33.333 must come back
    // without rounding.
    execSql(derivedModifySql(), {{"id_mix_corte_derivado", 201.0}, {"id_mix_corte", 3.0}, {"sequencial_produto", 8.0},
                            {"reutiliza_etiqueta", Variant()}, {"percentual_peso_entrada", 33.333},
                            {"paletizar", 0.0}, {"id_modelo_pallet", Variant()},
                            {"old_id_mix_corte_derivado", 200.0}});
    EXPECT_EQ(pick(), (std::vector<Row>{{201.0, 8.0, Variant(), 33.333, 0.0, Variant()}}));

    execSql(derivedDeleteSql(), {{"old_id_mix_corte_derivado", 201.0}});
    EXPECT_TRUE(pick().empty());
}

// --- detail screen lists ------------------------------------------------------

TEST_F(CutMixStatements, PalletModelListStartsWithABlankEntryThenTheActiveModels)
{
    auto query = openQuery(palletModelListSql());

    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"ID_MODELO_PALLET", TFieldType::ftFloat},
                                                           {"DESCRICAO", TFieldType::ftString},
                                                           {"TIPO_PALLET", TFieldType::ftString},
                                                           {"ORDEM", TFieldType::ftFloat}}));
    auto rows = rowsOf(*query);
    // Taking the front row, and starting the copy below at the second one, both need at least one
    // row.
    ASSERT_FALSE(rows.empty());
    // Apart from ORDEM the blank entry is null in every column. ORDEM is 0 here and 1 for each
    // model, which is what puts the blank entry first.
    EXPECT_EQ(rows.front(), (Row{Variant(), Variant(), Variant(), 0.0}));

    // After the blank entry the active models, in any order.
    std::vector<Row> models(rows.begin() + 1, rows.end());
    // ORDEM is the same for all the models and settles nothing among them, so they are sorted by
    // key here before the comparison.
    std::sort(models.begin(), models.end(), [](const Row& a, const Row& b) { return a[0].toFloat() < b[0].toFloat(); });
    // The whole list is compared, so a model that should not be offered would fail the test as an
    // extra row. Model 4 shows that a missing pallet type stays null.
    EXPECT_EQ(models, (std::vector<Row>{{1.0, "PALLET PBR 1,00 X 1,20", "Produto", 1.0},
                                        {2.0, "PALLET MISTO CÂMARA FRIA", "Misto", 1.0},
                                        {3.0, "PALLET EXPORTAÇÃO", "Produto", 1.0},
                                        {4.0, "PALLET DESCARTÁVEL", Variant(), 1.0}}));
}

struct LabelCase {
    const char* name;
    // A Variant and not a string, so that a case can bind a true null as well as an empty text.
    Variant formaPesagem;
    std::vector<double> ids;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelOptionList : public CutMixStatements, public ::testing::WithParamInterface<LabelCase> {};

// The options come in the fixed order 1, 0, 2, which is not numeric order; option 2, "Não
// Imprimir", appears only for the modes V and T.
TEST_P(LabelOptionList, OffersNaoImprimirOnlyOutsideTheScaleMode)
{
    auto query = openQuery(labelOptionListSql(), {{"forma_pesagem", GetParam().formaPesagem}});

    EXPECT_EQ(columnsOf(*query),
              (std::vector<ColumnShape>{{"ID", TFieldType::ftFloat}, {"DESCRICAO", TFieldType::ftString}}));
    const std::vector<Variant> expectedIds(GetParam().ids.begin(), GetParam().ids.end());
    EXPECT_EQ(columnValues(*query, "ID"), expectedIds);
    const std::vector<Variant> allTexts = texts({"Reutilizar", "Imprimir", "Não Imprimir"});
    // Works because the optional entry is the last one: two expected ids take the first two texts,
    // three ids take them all.
    EXPECT_EQ(columnValues(*query, "DESCRICAO"),
              std::vector<Variant>(allTexts.begin(), allTexts.begin() + GetParam().ids.size()));
}

// An empty and a null weighing mode get the same two options as the scale mode B, so a mix whose
// mode is not chosen yet is not offered "Não Imprimir".
INSTANTIATE_TEST_SUITE_P(Cases, LabelOptionList,
                         ::testing::Values(LabelCase{"scale", "B", {1, 0}},
                                           LabelCase{"virtual_at_exit", "V", {1, 0, 2}},
                                           LabelCase{"totally_virtual", "T", {1, 0, 2}},
                                           LabelCase{"empty_text", "", {1, 0}},
                                           LabelCase{"null", Variant(), {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- product searches ---------------------------------------------------------

struct SearchCase {
    const char* name;
    bool origin;        // origin search, else derived search
    // The mix whose present products are left out of the offered list.
    int mix;
    const char* condition;
    const char* order;
    std::vector<const char*> descriptions;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class ProductSearch : public CutMixStatements, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ProductSearch, WrappedSearchListsTheProductsTheMixCanStillTake)
{
    const SearchCase& c = GetParam();
    // The builder writes the mix key into the text itself, so the wrapped statement is opened
    // without parameters.
    const QString caller = c.origin ? originProductSearchSql(c.mix) : derivedProductSearchSql(c.mix);

    auto query = openQuery(wrappedSearch(caller, QString::fromUtf8(c.condition), QString::fromUtf8(c.order)));

    // These names carry accents and mixed case because the builders quote them. A search condition
    // must therefore quote them in the same way.
    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"Sequencial", TFieldType::ftFloat},
                                                           {"Código", TFieldType::ftString},
                                                           {"Descrição", TFieldType::ftString}}));
    std::vector<Variant> expected;
    for (const char* d : c.descriptions) expected.emplace_back(QString::fromUtf8(d));
    // Compares the order as well as the content, so each case also checks its ORDER BY line.
    EXPECT_EQ(columnValues(*query, "Descrição"), expected);
}

// For mix 2 the origin search finds nothing with DIANTEIRO at the start, because DIANTEIRO BOI is
// already one of its products. In the exact comparison, code 3001 itself satisfies >= '3001' but
// is missing since that mix takes it. The three names that remain are in code order: SEBO comes
// first, although it would be last by description.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductSearch,
    ::testing::Values(
        // Mix 1 already takes TRASEIRO BOI; only CCO products are offered.
        SearchCase{"origin_contains_upper", true, 1, "WHERE Upper(\"Descrição\") LIKE '%BOI%' ",
                   "ORDER BY \"Descrição\"", {"DIANTEIRO BOI", "PONTA DE AGULHA BOI", "TRASEIRO SERROTE BOI"}},
        SearchCase{"origin_all_taken", true, 2, "WHERE Upper(\"Descrição\") LIKE 'DIANTEIRO%' ",
                   "ORDER BY \"Código\"", {}},
        SearchCase{"origin_ignores_other_classes", true, 3, "WHERE Upper(\"Descrição\") LIKE '%PICANHA%' ",
                   "ORDER BY \"Código\"", {}},
        // Mix 3 already takes FRALDÃO.
        SearchCase{"derived_excludes_the_mix_products", false, 3, "WHERE Upper(\"Descrição\") LIKE 'FRALD%' ",
                   "ORDER BY \"Descrição\"", {"FRALDINHA"}},
        SearchCase{"derived_lower_maps_accents", false, 1, "WHERE Lower(\"Descrição\") LIKE '%fraldão' ",
                   "ORDER BY \"Código\"", {"FRALDÃO"}},
        // Mix 2 already takes OSSO (3001).
        SearchCase{"derived_exact_compare_on_code", false, 2, "WHERE \"Código\" >= '3001' ",
                   "ORDER BY \"Código\"", {"SEBO", "RETALHO BOVINO", "APARA BOVINA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The key reaches the statement only as a number the builder writes itself:
// whatever the key, the statement is the fixed text with that number.
struct SearchKeyCase {
    const char* name;
    double key;
    const char* written;
};

void PrintTo(const SearchKeyCase& c, std::ostream* os) { *os << c.name; }

class ProductSearchKey : public ::testing::TestWithParam<SearchKeyCase> {};

TEST_P(ProductSearchKey, IsWrittenAsANumberInTheFixedText)
{
    // The closing parenthesis directly after the number pins down the key completely: one extra
    // character between them would break the match.
    const QString tail = QStringLiteral("AND M.ID_MIX_CORTE = ") + QLatin1String(GetParam().written)
                         + QStringLiteral(") ORDER BY P.CODIGO_PRODUTO ASC");
    for (const QString& statement :
         {originProductSearchSql(GetParam().key), derivedProductSearchSql(GetParam().key)}) {
        EXPECT_TRUE(statement.endsWith(tail)) << statement.toStdString();
        // The only opening parenthesis is that of the subselect listing the products already
        // taken. A second one would mean that the key had brought in text beyond a number.
        EXPECT_EQ(statement.count(u'('), 1) << statement.toStdString();
    }
}

// 9876543210 does not fit in 32 bits and must not turn into exponent notation, as a default
// conversion with six digits would make it (9.87654e+09). The fraction needs a point as its
// decimal separator whatever the locale.
INSTANTIATE_TEST_SUITE_P(Cases, ProductSearchKey,
                         ::testing::Values(SearchKeyCase{"key", 12, "12"},
                                           SearchKeyCase{"large_key", 9876543210, "9876543210"},
                                           SearchKeyCase{"fraction", 2.5, "2.5"},
                                           SearchKeyCase{"negative", -3, "-3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProductSearchKeyErrors, NoFiniteNumberNoStatement)
{
    // Not-a-number and the two infinities cannot be written as a SQL number, so both builders must
    // throw instead of returning a statement.
    for (const double key : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_THROW(originProductSearchSql(key), vdb::Exception) << key;
        EXPECT_THROW(derivedProductSearchSql(key), vdb::Exception) << key;
    }
}

// --- accounting inconsistencies -----------------------------------------------

TEST_F(CutMixStatements, InconsistencyReadGivesEveryColumnAndACutDescriptionByDateAndKind)
{
    const double march5 = vdb::encodeDateTime(2024, 3, 5);
    const double march4 = vdb::encodeDateTime(2024, 3, 4);
    // The six characters of "Conta " replace six of the 300 x, so the length stays 300, which is
    // 50 more than the statement's cut at 250.
    const QString longText = QString(300, u'x').replace(0, 6, QStringLiteral("Conta "));
    const QStringList insert = {"INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)",
                                "VALUES (1, :DATA, :CHAVE, :ESPECIE, 'NF 10', :ERRO)"};
    // The rows go in with keys 3, 2, 1, the reverse of the expected result, so the order of
    // insertion cannot pass for the sorting. The dates are wrapped in DateTime because
    // encodeDateTime gives a plain double, which would be bound as a number.
    execSql(insert, {{"DATA", vdb::DateTime{march5}}, {"CHAVE", 3.0}, {"ESPECIE", "VENDA"}, {"ERRO", longText}});
    execSql(insert, {{"DATA", vdb::DateTime{march5}}, {"CHAVE", 2.0}, {"ESPECIE", "COMPRA"}, {"ERRO", "Sem conta"}});
    execSql(insert, {{"DATA", vdb::DateTime{march4}}, {"CHAVE", 1.0}, {"ESPECIE", "VENDA"}, {"ERRO", "Sem centro"}});

    // The last line holds just a blank, and the statement has to run with it. The cut text gets
    // its own alias, so it stands beside the full DESCRICAO_ERRO that i.* already brings.
    auto query = openQuery({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                            "  from vorta_fis.inconsistencia_contabilizacao i", "order by i.data,",
                            "         i.especie", " "});

    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"CODIGO_EMPRESA", TFieldType::ftFloat},
                                                           {"DATA", TFieldType::ftDateTime},
                                                           {"CHAVE", TFieldType::ftFloat},
                                                           {"ESPECIE", TFieldType::ftString},
                                                           {"DOCUMENTO", TFieldType::ftString},
                                                           {"DESCRICAO_ERRO", TFieldType::ftString},
                                                           {"DESCRICAO", TFieldType::ftString}}));
    // Key 1 is first by its earlier date, 4 March. On 5 March COMPRA precedes VENDA, which puts
    // key 2 before key 3.
    EXPECT_EQ(columnValues(*query, "CHAVE"), numbers({1, 2, 3}));
    EXPECT_EQ(columnValues(*query, "DATA"),
              (std::vector<Variant>{vdb::DateTime{march4}, vdb::DateTime{march5}, vdb::DateTime{march5}}));
    // The last row is key 3, the one with the long text: the full column must return all 300
    // characters and the cut one exactly the first 250.
    query->Last();
    EXPECT_EQ(query->FieldByName("DESCRICAO_ERRO")->AsString(), longText);
    EXPECT_EQ(query->FieldByName("DESCRICAO")->AsString(), longText.left(250));
}

} // namespace
