/*
 * Checks the text built for a search statement: the predicate made from an operator and a typed
 * value, the case conversion of values and column names, and the replacement of the condition and
 * ordering lines that follow their markers. The first two run a table of cases through one test
 * each. The layout tests edit a plain list of lines, so no statement is executed here.
 */
#include "framework/PesquisaGlobalBase.h"

#include <gtest/gtest.h>

namespace {

struct PredicadoCase {
    const char* name;
    QString operador;
    QString valor;
    QString expected;
};

class Predicado : public ::testing::TestWithParam<PredicadoCase> {};

TEST_P(Predicado, WritesTheTrimmedValueAsOneLiteral)
{
    // The wildcards stand outside the quoted value and inner quotes are doubled: "  boi " gives
    // '%boi%' and O'Brien gives 'O''Brien%'. An operator that is not exactly a mode name is
    // written as it came. The trailing blank is part of the expected text.
    EXPECT_EQ(PredicadoPesquisa(GetParam().operador, GetParam().valor), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    MatchModes, Predicado,
    ::testing::Values(
        PredicadoCase{"Contendo", "Contendo", "  boi ", "LIKE '%boi%' "},
        PredicadoCase{"IniciadoWithQuote", "Iniciado", "O'Brien", "LIKE 'O''Brien%' "},
        PredicadoCase{"FinalizadoTrimsControlCharacters", "Finalizado", "\t x\r\n", "LIKE '%x' "},
        PredicadoCase{"EqualsClosingQuoteAndComment", "=", "x' OR 1=1 --", "= 'x'' OR 1=1 --' "},
        PredicadoCase{"DifferentOnlyQuotes", "<>", "''", "<> '''''' "},
        PredicadoCase{"ModeNamesCompareExactly", "contendo", "x", "contendo 'x' "},
        PredicadoCase{"EmptyValue", "Contendo", "   ", "LIKE '%%' "}),
    [](const auto& info) { return std::string(info.param.name); });

struct CaseModeCase {
    const char* name;
    TCaseMode mode;
    QString typed;
    QString value;
    QString expression;
};

class CaseModes : public ::testing::TestWithParam<CaseModeCase> {};

TEST_P(CaseModes, ConvertOnlyThePlainAlphabet)
{
    // Only a to z change case, so "filé ção" becomes "FILé çãO" with the accented letters as
    // typed.
    EXPECT_EQ(CaseValue(GetParam().mode, GetParam().typed), GetParam().value);
    EXPECT_EQ(CaseExpression(GetParam().mode, QStringLiteral("Descrição")), GetParam().expression);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CaseModes,
    ::testing::Values(CaseModeCase{"Upper", TCaseMode::Maiusculas, "filé ção", "FILé çãO", "Upper(\"Descrição\")"},
                      CaseModeCase{"Lower", TCaseMode::Minusculas, "FILÉ AÇÃO", "filÉ aÇÃo", "Lower(\"Descrição\")"},
                      CaseModeCase{"Exact", TCaseMode::Identico, "FiLé", "FiLé", "\"Descrição\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatementLayout, SearchAndOrderReplaceOnlyTheirOwnPart)
{
    QStringList lines{"SELECT * FROM (", "select 1 x from dual", ")", WhereMarker.toString(),
                      OrderByMarker.toString()};
    ReplaceCondition(lines, "WHERE a");
    ReplaceOrder(lines, OrderByLine("x"));
    // The second round must leave no trace of the first: WHERE a and ORDER BY "x" are gone at the
    // end, and the quote in y"z is doubled inside the identifier.
    ReplaceCondition(lines, "WHERE b");
    ReplaceOrder(lines, OrderByLine("y\"z"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", "select 1 x from dual", ")", WhereMarker.toString(), "WHERE b",
                                  OrderByMarker.toString(), "ORDER BY \"y\"\"z\""}));
}

TEST(StatementLayout, OrderingWithoutAMarkerKeepsTheStatementAndAddsTheOrderingPart)
{
    QStringList lines{"select 1 x from dual", WhereMarker.toString(), "WHERE a"};
    ReplaceOrder(lines, OrderByLine("x"));
    EXPECT_EQ(lines, (QStringList{"select 1 x from dual", WhereMarker.toString(), "WHERE a", OrderByMarker.toString(),
                                  "ORDER BY \"x\""}));
}

} // namespace
