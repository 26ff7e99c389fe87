/*
 * Drives the search dialog F_PesquisaGlobal, which runs a statement supplied by its caller. open()
 * writes the SQL, the result column and the word search flag into the dialog and then blocks in
 * Open(), so the user's actions are queued with drive() beforehand. In a word search the typed
 * text is bound to :WordSearch and reaches the database as a value, not as part of the statement.
 */
#include "SearchTestSupport.h"

#include "framework/C_PesquisaGlobal.h"

#include "Errors.h"

#include <QHeaderView>
#include <QtTest/QTest>

namespace {

using namespace searchtest;
using vdb::Variant;

// The statement has no percent signs of its own and compares with an upper-cased column, so the
// dialog must put the signs and the capitals into the bound value.
const QString byDescription = QStringLiteral(
    "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO FROM VORTA_VEN.PRODUTO P "
    "WHERE UPPER(P.DESCRICAO) LIKE :WordSearch");

class PesquisaGlobalTest : public moduletest::AttachedModuleTest {
protected:
    TF_PesquisaGlobal* dialog() const { return F_PesquisaGlobal; }

    // The three settings must be in place before Open() runs. The result is column resultField,
    // counted from 1, of the confirmed row, or null after a cancel.
    Variant open(const QString& sql = byDescription, bool wordSearch = true, int resultField = 1)
    {
        dialog()->Query->SetSQL(sql);
        dialog()->ResultField = resultField;
        dialog()->WordSearch = wordSearch;
        return dialog()->Open();
    }

    void drive(std::function<void()> act, DialogSeen& seen, int closing = mrCancel)
    {
        driveDialog(dialog(), dialog()->Query, std::move(act), seen, closing);
    }
};

struct ModeCase {
    const char* name;
    TRadioButton* TF_PesquisaGlobal::*mode;
    QString typed;
    std::vector<int> found;   // by product sequence
};

class SearchMode : public PesquisaGlobalTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SearchMode, BindsTheUpperCasedValueWithItsPercentSigns)
{
    DialogSeen seen;
    std::vector<int> found;
    drive([&] {
        (dialog()->*GetParam().mode)->Click();
        typeInto(dialog()->Word_Search, GetParam().typed);
        press(dialog()->Word_Search, Qt::Key_Return);
        found = firstColumn(*dialog()->Query);
        // The statement has no ORDER BY, so the products are sorted before they are compared with
        // the ascending list.
        std::sort(found.begin(), found.end());
    }, seen);
    open();

    EXPECT_EQ(found, GetParam().found);
    EXPECT_EQ(seen.focus, QStringLiteral("DBGrid1"));
}

// In the second case the blanks are dropped and the value becomes TRASEIRO%, which finds 1 and 4.
// The third becomes %VACA and finds 5 and 6. The last is bound whole, so its quote and dashes are
// plain text that matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, SearchMode,
    ::testing::Values(ModeCase{"Conteudo", &TF_PesquisaGlobal::RadioButton1, "agulha", {3}},
                      ModeCase{"IniciadoPor", &TF_PesquisaGlobal::RadioButton2, " traseiro ", {1, 4}},
                      ModeCase{"FinalizadoPor", &TF_PesquisaGlobal::RadioButton3, "vaca", {5, 6}},
                      ModeCase{"QuoteAndCommentStayInTheValue", &TF_PesquisaGlobal::RadioButton1, "x'; --", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobalTest, ShowEmptiesTheBoxAndGetResultsKeepsTheLastConfirmedRow)
{
    DialogSeen first;
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("picanha"));
        press(dialog()->Word_Search, Qt::Key_Return);
        // The search has moved the focus to the grid, where Enter confirms the row instead of
        // searching again.
        press(dialog()->DBGrid1, Qt::Key_Return);
    }, first);
    const Variant confirmed = open(byDescription, true, 3);

    DialogSeen second;
    QString boxAtShow;
    drive([&] { boxAtShow = dialog()->Word_Search->Text(); }, second);
    const Variant cancelled = open();

    EXPECT_EQ(confirmed, Variant(QStringLiteral("PICANHA")));
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_TRUE(boxAtShow.isEmpty());
    EXPECT_EQ(second.rows, productCount()) << "the empty box matches every product";
    // The second call was cancelled, so these values still come from the first. Columns count from
    // 1 and the statement selects three, so 4 throws.
    EXPECT_EQ(dialog()->GetResults(1), Variant(7));
    EXPECT_EQ(dialog()->GetResults(2), Variant(QStringLiteral("2001")));
    EXPECT_EQ(dialog()->GetResults(3), Variant(QStringLiteral("PICANHA")));
    EXPECT_THROW(dialog()->GetResults(4), vdb::Exception);
}

TEST_F(PesquisaGlobalTest, TitleClicksAlternateTheOrderAndKeepTheParameter)
{
    DialogSeen seen;
    std::vector<std::vector<int>> orders;
    QStringList statement;
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("boi"));
        press(dialog()->Word_Search, Qt::Key_Return);
        // Each click reopens the query. That the same four products come back every time shows
        // that the bound value survives.
        for (int click = 0; click < 3; ++click) {
            clickTitle(dialog()->DBGrid1, QStringLiteral("DESCRICAO"));
            orders.push_back(firstColumn(*dialog()->Query));
        }
        statement = dialog()->Query->SQL();
    }, seen);
    open();

    const std::vector<int> ascending{2, 3, 1, 4};
    const std::vector<int> descending{4, 1, 3, 2};
    EXPECT_EQ(orders, (std::vector<std::vector<int>>{ascending, descending, ascending}));
    ASSERT_EQ(statement.size(), 1);
    // The statement was given with a capital WHERE, so the small one shows that the click rebuilt
    // it.
    EXPECT_TRUE(statement.first().contains(QStringLiteral(" where ")));
    EXPECT_TRUE(statement.first().endsWith(QStringLiteral(" order by \"DESCRICAO\" ASC /* ORDER ASC */")));
}

TEST_F(PesquisaGlobalTest, AFailingTitleClickSaysErroNoFiltroAndRunsThePreviousStatement)
{
    // The first "where" stands inside a column name: the split breaks it.
    const QString sql = QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO, P.DESCRICAO NOWHERE_X FROM VORTA_VEN.PRODUTO P");
    MessageResponder responder;
    DialogSeen seen;
    drive([&] { clickTitle(dialog()->DBGrid1, QStringLiteral("NOWHERE_X")); }, seen);

    open(sql, false);

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls().front().Text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(responder.Calls().front().Type, mtError);
    EXPECT_EQ(seen.statement, QStringList{sql});
    EXPECT_EQ(seen.rows, productCount());
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(PesquisaGlobalTest, WithoutWordSearchThePanelIsHiddenAndF3DoesNothing)
{
    const QString sql = QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO FROM VORTA_VEN.PRODUTO P");
    DialogSeen seen;
    bool panelShown = true;
    drive([&] {
        panelShown = !dialog()->Panel1->isHidden();
        dialog()->DBGrid1->setFocus();
        press(dialog()->DBGrid1, Qt::Key_F3);
        press(dialog()->DBGrid1, Qt::Key_Escape);
    }, seen);

    EXPECT_TRUE(open(sql, false).isNull());
    EXPECT_FALSE(panelShown);
    // The driver's cancel of a dialog left open would give null as well, so this proves that Esc
    // closed it.
    EXPECT_FALSE(seen.stayedOpen) << "Esc in the grid cancelled";
}

} // namespace
