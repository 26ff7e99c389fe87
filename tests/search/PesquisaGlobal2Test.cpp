/*
 * Runs a product search in the modal dialog F_PesquisaGlobal2 and checks which match mode it
 * preselects, when it stays open and what it returns. Open does not come back until the dialog has
 * ended, so a test first hands its actions to drive and only then calls open. The actions run
 * while the dialog is up and leave what they see in locals, which are checked after open returns.
 * One parameterised suite gives F_PesquisaGlobal5 the same arguments to set the two dialogs' lists
 * side by side.
 */
#include "SearchTestSupport.h"

#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "mixcorte/MixCorteModel.h"

namespace {

using namespace searchtest;
using vdb::Variant;

const QString everyProduct = mixcorte::derivedProductSearchSql(0);

class PesquisaGlobal2Test : public moduletest::AttachedModuleTest {
protected:
    TF_PesquisaGlobal2* dialog() const { return F_PesquisaGlobal2; }

    Variant open(int defaultOperator = 1, pgStyle style = pgWordSearch)
    {
        return dialog()->Open(everyProduct, 1, 3, defaultOperator, style);
    }

    // Has to come before open, which would otherwise wait with nothing to act on the dialog. A
    // dialog that act leaves open is ended with `closing`, so by default such a call counts as
    // cancelled.
    void drive(std::function<void()> act, DialogSeen& seen, int closing = mrCancel)
    {
        driveDialog(dialog(), dialog()->Query, std::move(act), seen, closing);
    }
};

// One operator number and the text it selects in each dialog: 1 gives "Iniciado" in one list and
// "Contendo" in the other, while 10 is past the end of both and selects nothing.
struct OperatorCase {
    const char* name;
    int defaultOperator;
    QString in5;
    QString in2;
};

class DefaultOperator : public PesquisaGlobal2Test, public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(DefaultOperator, CountsInEachDialogsOwnList)
{
    DialogSeen seen5;
    DialogSeen seen2;
    QString selected5;
    QString selected2;
    driveDialog(F_PesquisaGlobal5, F_PesquisaGlobal5->Query, [&] { selected5 = F_PesquisaGlobal5->ComboBox2->Text(); },
                seen5);
    F_PesquisaGlobal5->Open(everyProduct, 1, 3, GetParam().defaultOperator, pgWordSearch, QString());
    drive([&] { selected2 = dialog()->ComboBox2->Text(); }, seen2);
    open(GetParam().defaultOperator);

    EXPECT_EQ(selected5, GetParam().in5);
    EXPECT_EQ(selected2, GetParam().in2);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultOperator,
                         ::testing::Values(OperatorCase{"First", 1, "Iniciado", "Contendo"},
                                           OperatorCase{"Third", 3, "Contendo", "Finalizado"},
                                           OperatorCase{"Fourth", 4, "=", "="},
                                           OperatorCase{"OutsideTheList", 10, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal2Test, ASingleHitStaysOpenUntilEnterInTheGridConfirms)
{
    DialogSeen afterSearch;
    DialogSeen seen;
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("picanha"));
        press(dialog()->Word_Search, Qt::Key_Return);
        // The state is captured between the two Enter presses, because the second one confirms and
        // ends the dialog.
        afterSearch = look(dialog(), dialog()->Query);
        press(dialog()->DBGrid1, Qt::Key_Return);
    }, seen);

    const Variant result = open();

    EXPECT_TRUE(afterSearch.stayedOpen);
    EXPECT_EQ(afterSearch.rows, 1);
    EXPECT_EQ(afterSearch.focus, QStringLiteral("DBGrid1"));
    EXPECT_EQ(result, Variant(7));
}

TEST_F(PesquisaGlobal2Test, EnterAnywhereInTheSearchPanelSearches)
{
    DialogSeen seen;
    drive([&] {
        dialog()->Word_Search->SetText(QStringLiteral("vaca"));
        // The mode is looked up by its text, since its position differs between the two dialogs'
        // lists.
        dialog()->ComboBox2->SetItemIndex(dialog()->ComboBox2->ItemsList().indexOf(QStringLiteral("Finalizado")));
        dialog()->ComboBox2->setFocus();
        press(dialog()->ComboBox2, Qt::Key_Return);
    }, seen);

    open();

    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(seen.rows, 2) << "QUARTO TRASEIRO VACA and QUARTO DIANTEIRO VACA";
    EXPECT_EQ(seen.focus, QStringLiteral("DBGrid1"));
}

TEST_F(PesquisaGlobal2Test, SingleStyleHasNoSearchPanelAndF3DoesNothing)
{
    DialogSeen before;
    DialogSeen after;
    // Starts as true so that the check below fails if the actions did not run.
    bool panelShown = true;
    drive([&] {
        panelShown = !dialog()->Panel1->isHidden();
        dialog()->DBGrid1->setFocus();
        before = look(dialog(), dialog()->Query);
        press(dialog()->DBGrid1, Qt::Key_F3);
        after = look(dialog(), dialog()->Query);
        press(dialog()->DBGrid1, Qt::Key_Return);
    }, after);

    const Variant result = open(1, pgSingle);

    EXPECT_FALSE(panelShown);
    EXPECT_EQ(after.statement, before.statement);
    EXPECT_EQ(result, Variant(1));
}

} // namespace
