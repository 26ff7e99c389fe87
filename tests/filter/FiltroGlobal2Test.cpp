// What the filter makes of criterion rows: the condition lines it writes
// into the main query, the rows the main query then returns, the values it
// refuses before anything runs, the trial that fails, and the parts of the
// statement it keeps.

#include "FilterTestSupport.h"

#include <string>

namespace {

using filtertest::Criterion;
using filtertest::FilterTest;
using filtertest::baseSelect;
using filtertest::orderingPart;

// Must match the marker line the dialog writes character for character, since the tests compare
// whole statements.
const QString whereMarker = QStringLiteral("/* Clausula WHERE */");

// Builds the complete statement expected after a filter run: the base lines, the marker, the WHERE
// line with its trailing blank, one line for each condition, then the ordering part. One condition
// gives 3 + 2 + 1 + 2 = 8 lines. Comparing all of them also catches a part that is lost, doubled
// or moved.
QStringList filtered(const QStringList& conditions)
{
    return baseSelect() + QStringList{whereMarker, QStringLiteral("WHERE ")} + conditions + orderingPart();
}

// Google Test takes these as test names, so the name fields below must be unique within a suite
// and free of blanks and punctuation.
std::string caseName(const char* name)
{
    return std::string(name);
}

// A case of a table prints as its name in the test listing.
template <typename Case>
    requires requires(const Case& c) { c.name; }
// Google Test finds this through argument-dependent lookup, so it has to stay in the namespace of
// the case structs. The constraint limits it to types with a name member and leaves the printing
// of others alone.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// --- one criterion: every operator word ---------------------------------------

struct OperatorCase {
    const char* name;
    Criterion criterion;
    // The whole condition line, including the two leading blanks. On later rows the connector word
    // stands before those blanks.
    const char* condition;
    // The keys expected in ascending order, because the main query is ordered by CHAVE.
    std::vector<int> keys;
};

// The check sits in the fixture and not in the test body so that HostileTexts can inherit it and
// run its own cases through it.
class OperatorWords : public FilterTest, public ::testing::WithParamInterface<OperatorCase> {
protected:
    // The criterion is accepted, written as `condition` and selects `keys`.
    void expectFiltered(const OperatorCase& c)
    {
        MessageResponder responder;
        add(c.criterion);
        accept();
        // Google Test evaluates the streamed part only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(responder.Calls().empty()) << responder.Calls().front().Text.toStdString();
        EXPECT_TRUE(dialog->OK);
        EXPECT_EQ(mainQuery->SQL(), filtered({QString::fromUtf8(c.condition)}));
        // The query must be open again after its SQL was replaced, and keys() walks its rows next.
        EXPECT_TRUE(mainQuery->Active());
        EXPECT_EQ(keys(), c.keys);
    }
};

TEST_P(OperatorWords, BecomeTheirSqlFormAndSelectTheMatchingRows)
{
    expectFiltered(GetParam());
}

// Row 4 has NULL in the number, date and ESPECIE columns, so no comparison selects it; even
// DIFERENTE gives just 2 and 3, and NULO alone finds it. Blanks around numbers and list items are
// dropped: " 2 " becomes 2 and "1 ,3" becomes (1,3). Quotes around a list item are removed and
// those inside it doubled, so 'O'Brien' becomes 'O''Brien'. Dates are written with two-digit days
// and months, as 1/1/2024 becomes 01/01/2024.
INSTANTIATE_TEST_SUITE_P(
    Filtro, OperatorWords,
    ::testing::Values(
        OperatorCase{"Igual", {"E", "ESPECIE", "IGUAL", "ab"}, R"(  "ESPECIE" = 'ab')", {1}},
        OperatorCase{"Diferente", {"E", "ESPECIE", "DIFERENTE", "ab"}, R"(  "ESPECIE" <> 'ab')", {2, 3}},
        OperatorCase{"Maior", {"E", "CODIGO_EMPRESA", "MAIOR", "1"}, R"(  "CODIGO_EMPRESA" > 1)", {2, 3}},
        OperatorCase{"MaiorIgual", {"E", "CODIGO_EMPRESA", "MAIOR IGUAL", "2"}, R"(  "CODIGO_EMPRESA" >= 2)", {2, 3}},
        OperatorCase{"Menor", {"E", "CODIGO_EMPRESA", "MENOR", "2"}, R"(  "CODIGO_EMPRESA" < 2)", {1}},
        OperatorCase{"MenorIgual", {"E", "CODIGO_EMPRESA", "MENOR IGUAL", "2"}, R"(  "CODIGO_EMPRESA" <= 2)", {1, 2}},
        OperatorCase{"NegativeDecimal", {"E", "CODIGO_EMPRESA", "MAIOR", "-0.5"}, R"(  "CODIGO_EMPRESA" > -0.5)", {1, 2, 3}},
        OperatorCase{"EntreNumbers", {"E", "CODIGO_EMPRESA", "ENTRE", " 2 ", "3"}, R"(  "CODIGO_EMPRESA" BETWEEN 2 AND 3)", {2, 3}},
        OperatorCase{"EntreTexts", {"E", "ESPECIE", "ENTRE", "a", "xz"}, R"(  "ESPECIE" BETWEEN 'a' AND 'xz')", {1, 2}},
        OperatorCase{"Iniciado", {"E", "ESPECIE", "INICIADO", "ab"}, R"(  "ESPECIE" LIKE 'ab%')", {1}},
        OperatorCase{"Finalizado", {"E", "ESPECIE", "FINALIZADO", "ab"}, R"(  "ESPECIE" LIKE '%ab')", {1, 3}},
        OperatorCase{"Contendo", {"E", "ESPECIE", "CONTENDO", "ab"}, R"(  "ESPECIE" LIKE '%ab%')", {1, 2, 3}},
        OperatorCase{"DentroTexts", {"E", "ESPECIE", "DENTRO", "ab, 'yab'"}, R"(  "ESPECIE" IN ('ab','yab'))", {1, 3}},
        OperatorCase{"DentroNumbers", {"E", "CODIGO_EMPRESA", "DENTRO", "1 ,3"}, R"(  "CODIGO_EMPRESA" IN (1,3))", {1, 3}},
        OperatorCase{"DentroQuotedQuote", {"E", "DOCUMENTO", "DENTRO", "'O'Brien', ab"}, R"(  "DOCUMENTO" IN ('O''Brien','ab'))", {1, 2}},
        OperatorCase{"Nulo", {"E", "ESPECIE", "NULO"}, R"(  "ESPECIE" IS NULL )", {4}},
        OperatorCase{"IgualDate", {"E", "DATA", "IGUAL", "31/12/2023"}, R"(  "DATA" = TO_DATE('31/12/2023', 'DD-MM-YYYY'))", {1}},
        OperatorCase{"MaiorDate", {"E", "DATA", "MAIOR", "31/12/2023"}, R"(  "DATA" > TO_DATE('31/12/2023', 'DD-MM-YYYY'))", {2, 3}},
        OperatorCase{"EntreDates", {"E", "DATA", "ENTRE", "1/1/2024", "30/06/2024"},
                     R"(  "DATA" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('30/06/2024', 'DD-MM-YYYY'))", {2, 3}},
        OperatorCase{"DentroDates", {"E", "DATA", "DENTRO", "31/12/2023,'15/06/2024'"},
                     R"(  "DATA" IN (TO_DATE('31/12/2023', 'DD-MM-YYYY'),TO_DATE('15/06/2024', 'DD-MM-YYYY')))", {1, 3}}),
    [](const ::testing::TestParamInfo<OperatorCase>& info) { return caseName(info.param.name); });

// --- hostile texts stay in their literal ----------------------------------------

class HostileTexts : public OperatorWords {};

TEST_P(HostileTexts, StayLiteralsAndFindExactlyTheirRow)
{
    // The condition text and the rows found are checked together: the first shows how the value
    // was quoted, the second that the database still reads it as the same value.
    expectFiltered(GetParam());

    // Counts a table that the filter does not touch but that one of the values names in a DROP. A
    // separate query is used so that the result does not depend on the dialog or on the main
    // query.
    vdb::TQuery mixes;
    mixes.DatabaseName = QStringLiteral("Data_Base");
    mixes.SetSQL(QStringLiteral("SELECT COUNT(*) N FROM VORTA_PCP.MIX_CORTE"));
    mixes.Open();
    EXPECT_EQ(mixes.FieldByName(QStringLiteral("N"))->AsInteger(), 3) << "nothing but the filter ran";
}

// Quotes are doubled, and a comment opener is split into two literals joined by ||, so the
// statement text contains no opener while the value stays the same: both '/' || '*' cases find row
// 4. Row 3 is found by its whole text, semicolon and dashes included. The parameter mark stays
// plain text inside its literal. The two empty key lists are values that no row holds.
INSTANTIATE_TEST_SUITE_P(
    Filtro, HostileTexts,
    ::testing::Values(
        OperatorCase{"Quote", {"E", "DOCUMENTO", "IGUAL", "O'Brien"}, R"(  "DOCUMENTO" = 'O''Brien')", {2}},
        OperatorCase{"QuoteThatClosesTheLiteral", {"E", "DOCUMENTO", "IGUAL", "x' OR '1'='1"},
                     R"(  "DOCUMENTO" = 'x'' OR ''1''=''1')", {}},
        OperatorCase{"SemicolonAndLineComment", {"E", "DOCUMENTO", "IGUAL", "x; DROP TABLE VORTA_PCP.MIX_CORTE; --"},
                     R"(  "DOCUMENTO" = 'x; DROP TABLE VORTA_PCP.MIX_CORTE; --')", {3}},
        OperatorCase{"MarkerComment", {"E", "DOCUMENTO", "IGUAL", "a/* Clausula ORDER BY */b"},
                     R"(  "DOCUMENTO" = 'a/' || '* Clausula ORDER BY */b')", {4}},
        OperatorCase{"CommentOpenerInLike", {"E", "DOCUMENTO", "CONTENDO", "/*"}, R"(  "DOCUMENTO" LIKE '%/' || '*%')", {4}},
        OperatorCase{"ParameterMark", {"E", "DOCUMENTO", "IGUAL", ":CHAVE"}, R"(  "DOCUMENTO" = ':CHAVE')", {}}),
    [](const ::testing::TestParamInfo<OperatorCase>& info) { return caseName(info.param.name); });

// A marker inside a value must not fool the next filter run, which looks
// for the marker lines to find the parts of the statement.
TEST_F(FilterTest, MarkerTypedAsAValueDoesNotSplitTheStatementOnTheNextRun)
{
    MessageResponder responder;
    // The value contains both markers, so a search that took either one for a real marker line
    // would cut the statement in the wrong place.
    add({"E", "DOCUMENTO", "IGUAL", "a/* Clausula WHERE */b/* Clausula ORDER BY */c"});
    accept();
    // The second run is meaningful only if the first one really put this value into the main
    // query, so the test stops here otherwise.
    ASSERT_TRUE(dialog->OK);
    // The cursor is still on the single row, so the same criterion is changed and no second one is
    // added.
    dialog->Q_Criterio->Edit();
    dialog->Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("ab"));
    dialog->Q_Criterio->Post();
    accept();
    EXPECT_TRUE(responder.Calls().empty());
    EXPECT_TRUE(dialog->OK);
    // Nothing of the first value may remain, and each part must appear once. A wrong split would
    // leave fragments of the old literal or a second WHERE.
    EXPECT_EQ(mainQuery->SQL(), filtered({R"(  "DOCUMENTO" = 'ab')"}));
    EXPECT_EQ(keys(), std::vector<int>{1});
}

// --- several rows: connectors ------------------------------------------------------

struct ConnectorCase {
    const char* name;
    // In the order in which they are added, which is also the order of the condition lines.
    std::vector<Criterion> criteria;
    QStringList conditions;
    std::vector<int> keys;
};

class Connectors : public FilterTest, public ::testing::WithParamInterface<ConnectorCase> {};

TEST_P(Connectors, JoinTheRowsInOrderAndTheFirstRowHasNone)
{
    const ConnectorCase& c = GetParam();
    // Each add() appends, so the rows keep the order of the table, and which row is first decides
    // whose connector is ignored.
    for (const Criterion& criterion : c.criteria)
        add(criterion);
    accept();
    EXPECT_TRUE(dialog->OK);
    EXPECT_EQ(mainQuery->SQL(), filtered(c.conditions));
    EXPECT_EQ(keys(), c.keys);
}

// In the case with E, three rows contain ab and CODIGO_EMPRESA > 1 leaves 2 and 3. In
// EBindsBeforeOu no row has the text zz, so the AND pair selects nothing and row 1 remains; read
// strictly from left to right the result would be empty. In NuloAmongOthers row 4 comes from the
// NULL test, and rows 1 and 2 from the range.
INSTANTIATE_TEST_SUITE_P(
    Filtro, Connectors,
    ::testing::Values(
        ConnectorCase{"FirstOuIgnored",
                      {{"OU", "ESPECIE", "IGUAL", "ab"}, {"OU", "ESPECIE", "IGUAL", "yab"}},
                      {R"(  "ESPECIE" = 'ab')", R"(OR  "ESPECIE" = 'yab')"},
                      {1, 3}},
        ConnectorCase{"E",
                      {{"E", "ESPECIE", "CONTENDO", "ab"}, {"E", "CODIGO_EMPRESA", "MAIOR", "1"}},
                      {R"(  "ESPECIE" LIKE '%ab%')", R"(AND  "CODIGO_EMPRESA" > 1)"},
                      {2, 3}},
        // No parentheses: the E row binds to its neighbour before the OU.
        ConnectorCase{"EBindsBeforeOu",
                      {{"E", "CODIGO_EMPRESA", "IGUAL", "1"}, {"OU", "CODIGO_EMPRESA", "IGUAL", "3"}, {"E", "ESPECIE", "IGUAL", "zz"}},
                      {R"(  "CODIGO_EMPRESA" = 1)", R"(OR  "CODIGO_EMPRESA" = 3)", R"(AND  "ESPECIE" = 'zz')"},
                      {1}},
        ConnectorCase{"NuloAmongOthers",
                      {{"E", "ESPECIE", "NULO"}, {"OU", "CODIGO_EMPRESA", "ENTRE", "1", "2"}},
                      {R"(  "ESPECIE" IS NULL )", R"(OR  "CODIGO_EMPRESA" BETWEEN 1 AND 2)"},
                      {1, 2, 4}}),
    [](const ::testing::TestParamInfo<ConnectorCase>& info) { return caseName(info.param.name); });

// --- refused values: nothing is sent ---------------------------------------------

struct RefusalCase {
    const char* name;
    Criterion criterion;
    // One of the two texts below, depending on whether the value was refused as a date or for
    // another reason.
    const char* message;
};

// Also the message for a trial that fails in the database, so the text alone does not tell the two
// situations apart. The refusal tests therefore look at QryTeste as well.
const char* const criterionError = "Erro no Critério de Seleção!";
// The line break is the sequence \n\r, in that order, and the comparison is exact.
const char* const dateError = "Data Inválida!\n\rFormato válido : DD/MM/AAAA";

class RefusedValues : public FilterTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedValues, AreReportedAndLeaveTheMainQueryAsItWas)
{
    const RefusalCase& c = GetParam();
    // A copy taken before the run, to compare with the statement afterwards.
    const QStringList before = mainQuery->SQL();
    MessageResponder responder;
    add(c.criterion);
    accept();
    // An assertion, not an expectation, because the lines below index the first call. One bad
    // value must give exactly one message.
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QString::fromUtf8(c.message));
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
    EXPECT_EQ(responder.Calls()[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_FALSE(dialog->OK);
    // QryTeste runs the trial statement, so its empty SQL shows that the value was refused before
    // a trial was even prepared.
    EXPECT_TRUE(dialog->QryTeste->SQL().isEmpty()) << "the value was never sent";
    EXPECT_EQ(mainQuery->SQL(), before);
    EXPECT_TRUE(mainQuery->Active());
    EXPECT_EQ(keys(), (std::vector<int>{1, 2, 3, 4}));
}

// A number is an optional minus, digits and, if there is a point, digits after it: -0.5 passes in
// the operator cases, while +1, 1. and 1e5 are refused here. Each list item and both values of
// ENTRE are checked, not just the first. CONTENDO is refused on numbers and dates. A field must
// belong to the main query, and DESCRICAO_ERRO is not in the base SELECT. Dates must exist in the
// calendar, so 31/02/2023 fails although its layout is right.
INSTANTIATE_TEST_SUITE_P(
    Filtro, RefusedValues,
    ::testing::Values(
        RefusalCase{"TextForANumber", {"E", "CODIGO_EMPRESA", "IGUAL", "abc"}, criterionError},
        RefusalCase{"StatementForANumber", {"E", "CODIGO_EMPRESA", "IGUAL", "1; DELETE FROM VORTA_PCP.MIX_CORTE"}, criterionError},
        RefusalCase{"ConditionForANumber", {"E", "CODIGO_EMPRESA", "IGUAL", "1 OR 1=1"}, criterionError},
        RefusalCase{"CommentAfterANumber", {"E", "CODIGO_EMPRESA", "IGUAL", "1--"}, criterionError},
        RefusalCase{"CommentOpenerAfterANumber", {"E", "CODIGO_EMPRESA", "IGUAL", "1/*"}, criterionError},
        RefusalCase{"Exponent", {"E", "CODIGO_EMPRESA", "IGUAL", "1e5"}, criterionError},
        RefusalCase{"PlusSign", {"E", "CODIGO_EMPRESA", "IGUAL", "+1"}, criterionError},
        RefusalCase{"PointWithoutDigits", {"E", "CODIGO_EMPRESA", "IGUAL", "1."}, criterionError},
        RefusalCase{"EmptyNumber", {"E", "CODIGO_EMPRESA", "IGUAL", ""}, criterionError},
        RefusalCase{"ContendoOnANumber", {"E", "CODIGO_EMPRESA", "CONTENDO", "1"}, criterionError},
        RefusalCase{"ListItemThatIsNoNumber", {"E", "CODIGO_EMPRESA", "DENTRO", "1, x"}, criterionError},
        RefusalCase{"ListThatClosesItsParenthesis", {"E", "CODIGO_EMPRESA", "DENTRO", "1) OR (1=1"}, criterionError},
        RefusalCase{"SecondValueOfEntre", {"E", "CODIGO_EMPRESA", "ENTRE", "1", "2 OR 1=1"}, criterionError},
        RefusalCase{"FieldNotInTheQuery", {"E", "DESCRICAO_ERRO", "IGUAL", "x"}, criterionError},
        RefusalCase{"ImpossibleDate", {"E", "DATA", "IGUAL", "31/02/2023"}, dateError},
        RefusalCase{"ContendoOnADate", {"E", "DATA", "CONTENDO", "31/12/2023"}, dateError},
        RefusalCase{"DateWithACondition", {"E", "DATA", "IGUAL", "31/12/2023') OR ('1'='1"}, dateError},
        RefusalCase{"DateInAnotherLayout", {"E", "DATA", "IGUAL", "2023-12-31"}, dateError}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return caseName(info.param.name); });

// --- the trial ------------------------------------------------------------------

TEST_F(FilterTest, FailingTrialLeavesTheMainQueryAsItWas)
{
    // A base SELECT that ends in a WHERE clause of its own: the filter part
    // makes a statement that does not parse.
    mainQuery->SetSQL(QStringList{QStringLiteral("SELECT CHAVE, ESPECIE"),
                                  QStringLiteral("FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
                                  QStringLiteral("WHERE CHAVE > 0")} +
                      orderingPart());
    // Replacing the SQL requires a new Open, so that the main query is active before the filter
    // run and can be checked for still being so afterwards.
    mainQuery->Open();
    const QStringList before = mainQuery->SQL();
    MessageResponder responder;
    // The criterion is valid in itself and passes the value checks, so the error can come only
    // from the trial.
    add({"E", "CHAVE", "IGUAL", "1"});
    accept();
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QString::fromUtf8(criterionError));
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
    EXPECT_FALSE(dialog->OK);
    EXPECT_EQ(mainQuery->SQL(), before);
    EXPECT_TRUE(mainQuery->Active());
    // CHAVE > 0 holds for all four rows, so the original statement still returns every one.
    EXPECT_EQ(mainQuery->RecordCount(), 4);
    // The trial query must not stay open after it has failed.
    EXPECT_FALSE(dialog->QryTeste->Active());
}

TEST_F(FilterTest, RowWithoutConnectorAfterTheFirstFailsTheTrial)
{
    MessageResponder responder;
    add({"E", "CHAVE", "IGUAL", "1"});
    // Both values are valid numbers, so the row gets past the value checks. With no AND or OR
    // between them, the two conditions form a statement that does not parse.
    add({"", "CHAVE", "IGUAL", "2"});
    accept();
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QString::fromUtf8(criterionError));
    EXPECT_FALSE(dialog->OK);
    EXPECT_EQ(mainQuery->SQL(), baseSelect() + orderingPart());
}

// --- the parts of the statement ----------------------------------------------------

TEST_F(FilterTest, NewFilterReplacesTheOldOneAndNoRowsRemoveIt)
{
    add({"E", "ESPECIE", "IGUAL", "ab"});
    accept();
    // Makes sure the first filter is in place, as there would otherwise be nothing to replace.
    ASSERT_EQ(keys(), std::vector<int>{1});

    dialog->Q_Criterio->Edit();
    dialog->Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("yab"));
    dialog->Q_Criterio->Post();
    accept();
    // The equality covers the whole statement, so it fails if the new condition is added to the
    // old one or if a second WHERE part appears.
    EXPECT_EQ(mainQuery->SQL(), filtered({R"(  "ESPECIE" = 'yab')"}));
    EXPECT_EQ(keys(), std::vector<int>{3});

    // Removes the last criterion, so the next run has no rows to write.
    dialog->Q_Criterio->Delete();
    accept();
    // An empty criterion list is accepted, not reported as an error. The marker and the WHERE line
    // go away together with the conditions, which brings back the opening statement exactly.
    EXPECT_TRUE(dialog->OK);
    EXPECT_EQ(mainQuery->SQL(), baseSelect() + orderingPart());
    EXPECT_EQ(keys(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(FilterTest, StatementWithoutOrderingGetsOnlyTheFilterPart)
{
    // Without the ORDER BY marker there is no line to insert before, so the filter part has to go
    // at the end of the statement.
    mainQuery->SetSQL(baseSelect());
    mainQuery->Open();
    add({"E", "CHAVE", "MAIOR", "2"});
    accept();
    const QStringList filterPart{whereMarker, QStringLiteral("WHERE "), R"(  "CHAVE" > 2)"};
    // The three filter lines are the last ones: no ordering part is made up for a statement that
    // had none.
    EXPECT_EQ(mainQuery->SQL(), baseSelect() + filterPart);
    EXPECT_EQ(keys(), (std::vector<int>{3, 4}));
}

TEST_F(FilterTest, CancelLeavesEverythingAsItWas)
{
    // If it were applied, this criterion would leave just row 1, so the four keys below show that
    // Cancel did not run it.
    add({"E", "ESPECIE", "IGUAL", "ab"});
    MessageResponder responder;
    cancel();
    EXPECT_FALSE(dialog->OK);
    EXPECT_TRUE(responder.Calls().empty());
    EXPECT_EQ(mainQuery->SQL(), baseSelect() + orderingPart());
    EXPECT_TRUE(mainQuery->Active());
    EXPECT_EQ(keys(), (std::vector<int>{1, 2, 3, 4}));
    // Cancelling discards the run, not the criteria: the row is still there when the dialog is
    // used again.
    EXPECT_EQ(dialog->Q_Criterio->RecordCount(), 1);
}

TEST_F(FilterTest, ParametersOfTheMainQueryKeepTheirValues)
{
    mainQuery->SetSQL(QStringList{
        QStringLiteral("SELECT TMP.CHAVE, TMP.ESPECIE"),
        QStringLiteral("FROM (SELECT CHAVE, ESPECIE FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
        QStringLiteral("WHERE CHAVE >= :MENOR AND CHAVE <= :MAIOR) TMP"),
    } + orderingPart());
    // The values are set after SetSQL, whose text names the parameters, and before Open, which
    // needs them.
    mainQuery->ParamByName(QStringLiteral("MENOR")).SetAsInteger(2);
    mainQuery->ParamByName(QStringLiteral("MAIOR")).SetAsInteger(4);
    mainQuery->Open();
    // Confirms that the limits 2 and 4 work before the filter is applied.
    ASSERT_EQ(keys(), (std::vector<int>{2, 3, 4}));

    add({"E", "ESPECIE", "CONTENDO", "ab"});
    accept();
    EXPECT_TRUE(dialog->OK);
    // Rows 1, 2 and 3 contain ab, and the parameters allow 2 to 4, so 2 and 3 remain. Getting row
    // 1 or no rows would mean that the values were lost when the statement was rewritten.
    EXPECT_EQ(keys(), (std::vector<int>{2, 3}));
    // Checks the parameters directly as well, since the rows found show just that the values were
    // there when the query was reopened.
    EXPECT_EQ(mainQuery->ParamByName(QStringLiteral("MENOR")).AsFloat(), 2);
    EXPECT_EQ(mainQuery->ParamByName(QStringLiteral("MAIOR")).AsFloat(), 4);
}

} // namespace
