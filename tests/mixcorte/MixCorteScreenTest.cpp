/*
 * Works the mix list and its detail screen as a user would, on a fresh demo database, and checks
 * what is shown, what reaches the tables and which message boxes appear. The fixture attaches the
 * module in a language, and openList() opens a non-modal list that the helpers then reach through
 * the global F_MixCorte. A modal screen blocks the call that opens it, so a test first queues its
 * steps with ModalDriver or its answers with MessageResponder, then clicks, and afterwards checks
 * what the steps recorded. The checks build on the demo data's three mixes, numbered 1 to 3.
 */
#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "framework/C_FiltroGlobal2.h"
#include "mixcorte/MixCorteModel.h"
#include "mixcorte/U_MixCorte.h"
#include "mixcorte/U_MixCorteDetalhe.h"

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "Guard.h"
#include "TSysTime.h"
#include "data/U_VORTA.h"
#include "TDataSet.h"

#include <QApplication>
#include <QDateTime>
#include <QAbstractButton>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QtTest/QTest>
#include <functional>

namespace {

using moduletest::ModuleTest;
using testsupport::selectValue;

// The module started and attached to a fresh demo database with the
// host's parameters, in the language the test asks for.
class MixCorteScreenTest : public ModuleTest {
protected:
    // The language parameter is written before DBSync so that it is in place when the module
    // attaches. The default, 1, is the Portuguese of the language cases below, which the expected
    // texts of the other tests rely on.
    void attach(int language = 1)
    {
        host->writeParameter(QStringLiteral("LANGUAGE"), language, 1);
        DBSync(0, host->handle(), 0);
    }

    void SetUp() override
    {
        ModuleTest::SetUp();
        attach();
    }

    // A non-modal list screen, as Ex_F_MixCorte opens one.
    TF_MixCorte* openList()
    {
        // The second argument, 0, asks for a non-modal screen, so the call returns at once and
        // leaves the new screen in the global F_MixCorte.
        Ex_F_MixCorte(0, 0);
        QApplication::setActiveWindow(F_MixCorte);
        // Lets the waiting show and layout events run, so that cell positions and focus are
        // settled before a test clicks.
        QCoreApplication::processEvents();
        return F_MixCorte;
    }

    // Runs `step` in the detail screen's modal loop.
    void whileDetailShown(std::function<void(TF_MixCorteDetalhe&)> step)
    {
        // The step runs later, inside the modal loop, so this must be called before the click that
        // opens the screen, and whatever the step captures by reference must still be alive then.
        // If another dialog comes up first, the assertion leaves this lambda and the step is not
        // run.
        ModalDriver::Enqueue([step = std::move(step)](QWidget* modal) {
            auto* detail = qobject_cast<TF_MixCorteDetalhe*>(modal);
            ASSERT_NE(detail, nullptr);
            step(*detail);
        });
    }

    // Reads from the list in the global F_MixCorte, which is the one opened last; with two lists
    // open, the first is out of its reach.
    QString cell(int row, int column) const
    {
        return F_MixCorte->cxGridPrinciplaDBTV->model()->index(row, column).data().toString();
    }

    // A click as the user makes it: a failure goes to the application's
    // handler (the silent abort shows nothing) and the screen stays.
    static void clickAsUser(TSpeedButton* button)
    {
        Guard(button, [button] { button->Click(); });
    }

    // Counts in the database, not in the list, so it tells whether a change was really saved.
    int mixCount() const { return selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).toInt(); }

    void deleteEveryMix() const
    {
        // The two tables whose rows refer to a mix are emptied before the mixes, so no row is left
        // pointing at a deleted mix.
        for (const char* table : {"MIX_CORTE_DERIVADO", "MIX_CORTE_ORIGEM", "MIX_CORTE"})
            host->exec(QStringLiteral("DELETE FROM VORTA_PCP.") + QLatin1String(table));
    }

    // Clicks the description cell of the list's row `row`.
    static void clickListRow(TF_MixCorte* list, int row)
    {
        TcxGridDBTableView* view = list->cxGridPrinciplaDBTV;
        // The cell's rectangle is in viewport coordinates, so the click must go to the viewport
        // and not to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 1)).center());
    }

    // Types a description into the detail screen's box, as the user does.
    static void typeDescription(TF_MixCorteDetalhe& detail, const QString& text)
    {
        // The click gives the box the focus. The typing goes in at the cursor and keeps any text
        // already there, so this suits a new mix, whose box is empty.
        QTest::mouseClick(detail.edtDescricao, Qt::LeftButton);
        QTest::keyClicks(detail.edtDescricao, text);
    }

    // Leaves a detail screen that a step did not close, without its checks.
    static void leaveIfStillOpen(TF_MixCorteDetalhe& detail)
    {
        // A result other than mrNone means that a button has already closed the screen, and it
        // must not be overwritten.
        if (detail.ModalResult() != mrNone)
            return;
        // Without its close handler the screen cannot ask about unsaved changes, a question that
        // would hold up the test. Setting the result then ends the modal loop.
        detail.OnClose = nullptr;
        detail.SetModalResult(mrCancel);
    }

    // The list's commands that are disabled, by name.
    static QStringList disabledCommands(const TF_MixCorte& list)
    {
        // Returns names instead of a yes or no, so a failed comparison tells which command was
        // off; an empty list means that the buttons and menu entries named here are enabled.
        const std::pair<const char*, bool> commands[] = {
            {"B_Novo", list.B_Novo->Enabled()},     {"B_Altera", list.B_Altera->Enabled()},
            {"B_Exclui", list.B_Exclui->Enabled()}, {"B_Print", list.B_Print->Enabled()},
            {"Novo1", list.Novo1->Enabled()},       {"Altera1", list.Altera1->Enabled()},
            {"Exclui1", list.Exclui1->Enabled()},   {"Imprime1", list.Imprime1->Enabled()}};
        QStringList disabled;
        for (const auto& [name, enabled] : commands)
            if (!enabled) disabled << QString::fromLatin1(name);
        return disabled;
    }
};

// --- opening -------------------------------------------------------------------------

struct ClockCase {
    const char* name;
    double localMinusServer;   // days
    bool modal;
    bool shown;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const ClockCase& c, std::ostream* os)
{
    *os << c.name;
}

class Clock : public MixCorteScreenTest, public ::testing::WithParamInterface<ClockCase> {};

// The server's clock is read first, the local one right after; both read
// within one second of the server's clock, so the difference is exact.
TEST_P(Clock, ShowsTheScreenOnlyWithinThreeHoursInModalUse)
{
    const ClockCase& c = GetParam();
    // Waits for the first half of a second, so that at least about 500 ms remain for both clock
    // readings before the second turns. Starting at .730, for instance, it sleeps in steps of 20
    // ms until the next second has begun. If the readings fell into two seconds, the cases at
    // exactly three hours could tip over.
    while (QTime::currentTime().msec() > 500)
        QThread::msleep(20);
    // The local clock is computed from the server's at each reading, so the difference is the
    // case's own and does not depend on the clock of the machine running the test.
    const TLocalClockOverride clock([&c] { return DataHoraServidor() + c.localMinusServer; });
    MessageResponder responder;
    bool shown = false;
    QString caption;
    // Serves the modal cases: it notes that the screen came up, takes its title and closes it,
    // since the call below would otherwise not return.
    ModalDriver::Enqueue([&](QWidget* modal) {
        shown = true;
        caption = modal->windowTitle();
        static_cast<TForm*>(modal)->Close();
    });

    // With the modal flag this returns after the screen has closed or the warning was given, so
    // the variables filled by the queued step can be read right after it.
    Ex_F_MixCorte(0, c.modal ? 1 : 0);

    if (!c.modal) {
        ASSERT_NE(F_MixCorte, nullptr);
        shown = F_MixCorte->isVisible();
        caption = F_MixCorte->Caption();
        // No modal screen came up to use the queued step. It refers to local variables, so it must
        // not stay in the queue beyond this test.
        ModalDriver::Clear();
    }
    EXPECT_EQ(shown, c.shown);
    if (c.shown) {
        EXPECT_EQ(caption, QStringLiteral("Produto Mix"));
    }
    const bool warned = !responder.Calls().empty();
    // Screen and warning exclude each other: a case expects one or the other.
    EXPECT_EQ(warned, !c.shown);
    if (warned) {
        EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        EXPECT_EQ(responder.Calls()[0].Type, mtWarning);
    }
    if (c.modal) {
        EXPECT_EQ(F_MixCorte, nullptr);   // freed, whatever happened
    }
}

// Three hours as a fraction of a day, 3 / 24. The value is exact in binary, so the limit itself
// carries no rounding of its own.
constexpr double threeHours = 0.125;
// A day has 86400 seconds; this is the smallest step past the limit that the cases try.
constexpr double oneSecond = 1.0 / 86400.0;

// The cases sit on both sides of the limit: exactly three hours ahead or behind still opens the
// screen, one second more does not. The last case is two whole days off and opens, because the
// clocks are not compared for a non-modal screen.
INSTANTIATE_TEST_SUITE_P(MixCorte, Clock,
                         ::testing::Values(ClockCase{"same_time", 0, true, true},
                                           ClockCase{"three_hours_ahead", threeHours, true, true},
                                           ClockCase{"three_hours_behind", -threeHours, true, true},
                                           ClockCase{"one_second_more_ahead", threeHours + oneSecond, true, false},
                                           ClockCase{"one_second_more_behind", -threeHours - oneSecond, true, false},
                                           ClockCase{"non_modal_any_difference", 2.0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixCorteScreenTest, ModalScreenIsFreedWithItsDetailScreen)
{
    // QPointer turns null when its object is destroyed, so after the call these tell whether the
    // two screens were really freed and not just hidden.
    QPointer<TF_MixCorte> list;
    QPointer<TF_MixCorteDetalhe> detail;
    bool shownModally = false;
    ModalDriver::Enqueue([&](QWidget* modal) {
        list = qobject_cast<TF_MixCorte*>(modal);
        ASSERT_NE(list, nullptr);
        detail = list->F_MixCorteDetalhe;
        shownModally = list->IsModal() && F_MixCorte == list;
        // Ends the modal loop; without it the call below would not return.
        list->B_Sair->Click();
    });

    Ex_F_MixCorte(0, 0x101);   // only the low byte is the flag

    EXPECT_TRUE(shownModally);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(detail.isNull());
    EXPECT_EQ(F_MixCorte, nullptr);
}

TEST_F(MixCorteScreenTest, TwoNonModalCallsGiveTwoScreens)
{
    TF_MixCorte* first = openList();
    TF_MixCorte* second = openList();

    EXPECT_NE(first, second);
    EXPECT_EQ(F_MixCorte, second);
    EXPECT_TRUE(first->isVisible());
    // Each list brings a detail screen of its own, so two open lists do not share one.
    EXPECT_NE(first->F_MixCorteDetalhe, second->F_MixCorteDetalhe);
    second->Close();
    EXPECT_FALSE(second->isVisible());   // closing hides it
    EXPECT_EQ(F_MixCorte, second);
}

// --- the list -----------------------------------------------------------------------------

TEST_F(MixCorteScreenTest, ListShowsTheMixesInTheirColumns)
{
    TF_MixCorte* list = openList();
    TcxGridDBTableView* view = list->cxGridPrinciplaDBTV;

    EXPECT_EQ(list->ClientWidth(), 685);
    EXPECT_EQ(list->ClientHeight(), 428);
    EXPECT_FALSE(list->B_Filtro->Visible());
    EXPECT_FALSE(list->Filtro1->Visible());
    EXPECT_TRUE(list->Filtro1->Enabled());
    ASSERT_EQ(view->ColumnCount(), 3);
    const struct {
        TcxGridDBColumn* column;
        const char* caption;
        int width;
    } columns[] = {{list->cxGridPrinciplaDBTVID_PRODUTO_MIX, "Código", 71},
                   {list->cxGridPrinciplaDBTVDESCRICAO, "Descrição", 486},
                   {list->cxGridPrinciplaFORMA_PESAGEM, "Pesagem", 126}};
    for (const auto& c : columns) {
        EXPECT_EQ(c.column->Caption(), QString::fromUtf8(c.caption));
        // Width() is the column's own setting. The three add up to 683, but the view stretches its
        // columns to its real width, so the widths on screen are checked only by their sum at the
        // end.
        EXPECT_EQ(c.column->Width(), c.width);
        EXPECT_EQ(c.column->HeaderAlignmentHorz(), taCenter);
    }
    EXPECT_EQ(view->Styles.StyleSheet, list->Main_StyleRepository->StyleSheet(QStringLiteral("Default")));
    EXPECT_FALSE(view->OptionsData.Editing);
    EXPECT_FALSE(view->OptionsView.GroupByBox);
    EXPECT_TRUE(view->OptionsView.ColumnAutoWidth);
    ASSERT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("DESOSSA DIANTEIRO BOI"));
    // The third column shows a text for the stored one-letter code: B is "Balança", V is "Virtual
    // na Saída" and T is "Totalmente Virtual".
    EXPECT_EQ(cell(0, 2), QStringLiteral("Balança"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("Virtual na Saída"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("Totalmente Virtual"));
    // The columns fill the view's width.
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2), view->viewport()->width());
    uitest::keepScreenshot(list, QStringLiteral("list"));
}

// The list shows no filter button, but its menu entry keeps Ctrl+F, and the
// shortcut opens the filter dialog on the list's rows.
TEST_F(MixCorteScreenTest, ControlFOpensTheFilterOnTheListThoughItsButtonIsHidden)
{
    TF_MixCorte* list = openList();
    // The shortcut is sent to the grid below, so the grid has the focus as it would while someone
    // works in the list.
    list->cxGridPrinciplaDBTV->setFocus();
    bool shown = false;
    ModalDriver::Enqueue([&shown](QWidget* modal) {
        auto* dialog = qobject_cast<TF_FiltroGlobal2*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        // The criterion is entered straight into the dialog's query, one row for one condition:
        // DESCRICAO contains DIANTEIRO. It must be posted before OK is clicked, or the row would
        // still be in insert state.
        vdb::TQuery* criteria = dialog->Q_Criterio;
        criteria->Append();
        criteria->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QStringLiteral("E"));
        criteria->FieldByName(QStringLiteral("CAMPO"))->SetAsString(QStringLiteral("DESCRICAO"));
        criteria->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("CONTENDO"));
        criteria->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("DIANTEIRO"));
        criteria->Post();
        uitest::keepScreenshot(dialog, QStringLiteral("filter_on_list"));
        dialog->B_OK->Click();
    });

    // Does not return before the dialog is closed, so the list can be checked right after it as
    // already filtered.
    QTest::keyClick(list->cxGridPrinciplaDBTV, Qt::Key_F, Qt::ControlModifier);

    EXPECT_TRUE(shown);
    // An empty queue confirms that the step was used and that nothing is left over for a later
    // dialog.
    EXPECT_EQ(ModalDriver::Pending(), 0);
    // Of the three demo mixes just number 2 has DIANTEIRO in its description.
    ASSERT_EQ(list->cxGridPrinciplaDBTV->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("DESOSSA DIANTEIRO BOI"));
}

TEST_F(MixCorteScreenTest, UnknownWeighingCodeShowsAnEmptyCell)
{
    // X is none of the three known codes B, V and T. It is written before the list opens, because
    // the list reads its rows on opening.
    host->exec(QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE SET FORMA_PESAGEM = 'X' WHERE ID_MIX_CORTE = 2"));
    openList();

    EXPECT_EQ(cell(1, 2), QString());
    // The rest of the row still shows, so the unknown code empties its own cell and does not lose
    // the record.
    EXPECT_EQ(cell(1, 1), QStringLiteral("DESOSSA DIANTEIRO BOI"));
}

TEST_F(MixCorteScreenTest, EmptyListDisablesEditDeleteAndPrint)
{
    for (const char* table : {"MIX_CORTE_DERIVADO", "MIX_CORTE_ORIGEM", "MIX_CORTE"})
        host->exec(QStringLiteral("DELETE FROM VORTA_PCP.") + QLatin1String(table));
    TF_MixCorte* list = openList();

    // A new mix needs no current record, so this command stays on while those that work on a
    // record go off.
    EXPECT_TRUE(list->B_Novo->Enabled());
    EXPECT_FALSE(list->B_Altera->Enabled());
    EXPECT_FALSE(list->B_Exclui->Enabled());
    EXPECT_FALSE(list->B_Print->Enabled());
    EXPECT_FALSE(list->Imprime1->Enabled());
}

// --- new, edit, delete ---------------------------------------------------------------------

TEST_F(MixCorteScreenTest, NewMixGetsTheNextKeyAndScaleWeighingAndTheListIsReloaded)
{
    TF_MixCorte* list = openList();
    // Moves away from the first row, so that standing on row 1 at the end proves a reload and not
    // just an unmoved cursor.
    list->MainTable->Last();
    // The new key comes from a sequence, which may already be ahead of the highest key in the
    // table. This is therefore a lower bound, checked with "greater or equal".
    const double expectedKey = selectValue(QStringLiteral("SELECT MAX(ID_MIX_CORTE) FROM VORTA_PCP.MIX_CORTE")).toFloat() + 1;
    double keyShown = 0;
    // A start value that differs from both 0 and -1, the usual index for no choice, so a step that
    // did not run cannot pass for a preset answer.
    int weighingShown = -2;
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        keyShown = detail.txtCodigo->text().toDouble();
        weighingShown = detail.RGFormaPesagem->ItemIndex();
        detail.edtDescricao->setFocus();
        // Typed in lower case on purpose of the check below: the box turns it into capitals, so
        // the table must hold MIX DE TESTE.
        QTest::keyClicks(detail.edtDescricao, QStringLiteral("mix de teste"));
        uitest::keepScreenshot(&detail, QStringLiteral("detail_new"));
        clickAsUser(detail.B_Grava);
    });

    list->B_Novo->Click();

    EXPECT_GE(keyShown, expectedKey);
    EXPECT_EQ(weighingShown, 0);
    EXPECT_EQ(mixCount(), 4);
    uitest::keepScreenshot(list, QStringLiteral("list_after_new"));
    EXPECT_EQ(selectValue(QStringLiteral("SELECT DESCRICAO FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = %1").arg(keyShown))
                  .toString(),
              QStringLiteral("MIX DE TESTE"));
    EXPECT_EQ(list->MainTable->RecNo(), 1);   // reloaded, on the first row
    EXPECT_EQ(list->MainTable->RecordCount(), 4);
    // The new mix is the fourth row, and its preset weighing shows as the text of the first
    // choice.
    EXPECT_EQ(cell(3, 2), QStringLiteral("Balança"));
}

struct DescriptionCase {
    const char* name;
    const char* typed;
    bool saved;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the same save once with an empty description and once with three blanks.
class Description : public MixCorteScreenTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(Description, EmptyIsRefusedWithAWarningAndBlanksPass)
{
    TF_MixCorte* list = openList();
    // The answers are used in order: mrOk for the warning about the missing description, then mrNo
    // for a question that leaving the screen may raise.
    MessageResponder responder{mrOk, mrNo};
    bool stayedOpen = false;
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        detail.edtDescricao->setFocus();
        QTest::keyClicks(detail.edtDescricao, QString::fromLatin1(GetParam().typed));
        clickAsUser(detail.B_Grava);
        stayedOpen = detail.ModalResult() == mrNone;   // a save closes the screen
        // A refused save leaves the modal loop running, so the screen has to be left by its exit
        // button or the click on B_Novo would not return.
        if (stayedOpen)
            clickAsUser(detail.B_Sair);
    });

    list->B_Novo->Click();

    // From the demo data's three mixes, a save leads to 4 and a refusal leaves 3. The list must
    // agree with the table at the end, so a refused new mix may not stay behind in it as a row.
    EXPECT_EQ(mixCount(), GetParam().saved ? 4 : 3);
    EXPECT_EQ(stayedOpen, !GetParam().saved);
    if (!GetParam().saved) {
        ASSERT_FALSE(responder.Calls().empty());
        EXPECT_EQ(responder.Calls()[0].Text,
                  QStringLiteral("ATENÇÃO! É necessário informar a Descrição do Mix de Corte. Por favor verifique."));
        EXPECT_EQ(responder.Calls()[0].Type, mtWarning);
    }
    EXPECT_EQ(list->MainTable->RecordCount(), mixCount());
}

// Three blanks count as a description: only a text of length zero is refused.
INSTANTIATE_TEST_SUITE_P(MixCorte, Description,
                         ::testing::Values(DescriptionCase{"empty_refused", "", false},
                                           DescriptionCase{"blanks_pass", "   ", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixCorteScreenTest, DoubleClickEditsTheMixAndReloadsTheList)
{
    TF_MixCorte* list = openList();
    TcxGridDBTableView* view = list->cxGridPrinciplaDBTV;
    list->B_Altera->SetEnabled(false);   // the double click does not look at the button
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        EXPECT_EQ(detail.txtCodigo->text(), QStringLiteral("3"));
        // The second choice stands for the code V, which is what the table must hold after the
        // save.
        detail.RGFormaPesagem->Button(1)->click();
        detail.edtDescricao->setFocus();
        // Selects the old text so that the typing replaces it instead of being added to it.
        detail.edtDescricao->selectAll();
        QTest::keyClicks(detail.edtDescricao, QStringLiteral("ponta"));
        clickAsUser(detail.B_Grava);
    });

    // Row 2 is the third mix, the one whose code the step expects. The double click first moves
    // the record there and then opens the screen on it.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 1)).center());

    // Joins both columns into one text, so a single read checks the description, turned into
    // capitals, and the weighing code together.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT DESCRICAO || '/' || FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 3"))
                  .toString(),
              QStringLiteral("PONTA/V"));
    EXPECT_EQ(list->MainTable->RecNo(), 1);
    EXPECT_EQ(cell(2, 2), QStringLiteral("Virtual na Saída"));
}

TEST_F(MixCorteScreenTest, DeleteAsksAndDoesNotReloadTheList)
{
    // This mix has no origin or derived products, so no dependent rows can stand in the way of the
    // delete. Its high key is meant to put it last, where Last() goes.
    host->exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) VALUES (90, 'SEM ITENS', 'B')"));
    TF_MixCorte* list = openList();
    int opens = 0;
    // Takes the place of the screen's own handler and passes the event on to it, so the screen
    // behaves as before while openings are counted. It is set after the list has opened, so the
    // first opening does not count.
    list->MainTable->AfterOpen = [&](vdb::TDataSet* ds) {
        ++opens;
        list->MainTableAfterOpen(ds);
    };
    list->MainTable->Last();
    MessageResponder responder{mrYes};

    list->Exclui1->Click();

    EXPECT_EQ(mixCount(), 3);
    // No opening means that the row left the list without the query being read again.
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(list->MainTable->RecordCount(), 3);
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Deseja excluir registro?"));
    // The delete has been applied to the database and is not waiting in the query's cache, in line
    // with the count read from the table above.
    EXPECT_FALSE(list->MainTable->UpdatesPending());
}

// A double click on an empty list edits nothing: with no current record
// there is no mix to open, whatever the insert permission says.
class DoubleClickOnAnEmptyList : public MixCorteScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DoubleClickOnAnEmptyList, OpensNoNewMix)
{
    deleteEveryMix();
    // The first of the three flags forbids inserting: "1" denies it and "0" allows it. Both are
    // tried, because an insert that is allowed would be the easier one to start by mistake.
    host->exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(%1, 0, 0); END;").arg(QLatin1String(GetParam())));
    TF_MixCorte* list = openList();
    MessageResponder responder{mrNo};
    bool opened = false;
    // This step is expected not to run. If the screen did open, it would try to save as a user
    // might and then leave, so the test would fail by its checks instead of hanging.
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        opened = true;
        typeDescription(detail, QStringLiteral("mix sem permissao"));
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        leaveIfStillOpen(detail);
    });
    QWidget* viewport = list->cxGridPrinciplaDBTV->viewport();

    // There is no row to aim at, so the click goes to the empty area, in the middle and 10 pixels
    // below the top, where a first row would be.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, 10));

    EXPECT_FALSE(opened);
    // The unused step refers to local variables, so it is removed before they go out of scope.
    ModalDriver::Clear();
    EXPECT_EQ(mixCount(), 0);
    // Browse state shows that not even a blank insert was begun behind the screen that did not
    // open.
    EXPECT_EQ(list->MainTable->State(), vdb::TDataSetState::dsBrowse);
    EXPECT_EQ(list->cxGridPrinciplaDBTV->model()->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(MixCorte, DoubleClickOnAnEmptyList, ::testing::Values("1", "0"),
                         [](const auto& info) { return std::string(*info.param == '1' ? "no_insert" : "insert_allowed"); });

TEST_F(MixCorteScreenTest, ANewMixWhoseCodeCannotBeDrawnLeavesNoBlankRowInTheList)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the module's role cannot drop the server's sequences";
    // New mixes take their code from this sequence, so with it gone the draw fails after the user
    // has clicked "new". The database is the test's own, so nothing has to be restored.
    host->exec(QStringLiteral("DROP SEQUENCE VORTA_PCP.SQ_MIX_CORTE"));
    TF_MixCorte* list = openList();
    moduletest::ErrorDialogSeen error;
    // Queued before the click, because the error dialog is modal and the click does not return
    // until it has been dealt with.
    moduletest::readModalErrorDialog(error);

    QTest::mouseClick(list->B_Novo, Qt::LeftButton);

    EXPECT_EQ(error.times, 1);
    EXPECT_FALSE(list->F_MixCorteDetalhe->isVisible());
    // The insert that was begun must have been cancelled: browse state, the same three rows and
    // the first mix still in row 0.
    EXPECT_EQ(list->MainTable->State(), vdb::TDataSetState::dsBrowse);
    ASSERT_EQ(list->cxGridPrinciplaDBTV->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    // "&Altera" opens the mix the list stands on.
    QString codeShown;
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        codeShown = detail.txtCodigo->text();
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
        leaveIfStillOpen(detail);
    });
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    // Had a blank record been left behind, the screen would have opened on that one and shown no
    // code 1.
    EXPECT_EQ(codeShown, QStringLiteral("1"));
    EXPECT_EQ(mixCount(), 3);
}

TEST_F(MixCorteScreenTest, AFailedDeleteOfTheOnlyMixLeavesItsCommandsEnabled)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the module's role cannot create triggers on the server";
    deleteEveryMix();
    host->exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) VALUES (90, 'UNICO', 'B')"));
    // Makes the engine refuse any delete from the table, so the failure comes from the database
    // after the user has confirmed. RAISE(ABORT, ...) is SQLite's way for a trigger to do this; it
    // undoes the statement and reports the text as the error.
    host->exec(QStringLiteral("CREATE TRIGGER VORTA_PCP.TG_MIX_CORTE_SEM_EXCLUSAO BEFORE DELETE ON VORTA_PCP.MIX_CORTE "
                              "FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'exclusão recusada'); END"));
    TF_MixCorte* list = openList();
    MessageResponder responder{mrYes};
    moduletest::ErrorDialogSeen error;
    moduletest::readModalErrorDialog(error);

    QTest::mouseClick(list->B_Exclui, Qt::LeftButton);

    EXPECT_EQ(error.times, 1);
    EXPECT_EQ(mixCount(), 1);
    ASSERT_EQ(list->cxGridPrinciplaDBTV->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("UNICO"));
    // An empty list switches off edit, delete and print. The mix is still there after the failed
    // delete, so none of them may be left off as if the list had become empty.
    EXPECT_EQ(disabledCommands(*list), QStringList());
}

// A user who may insert but not update sees mixes view-only; however many
// he viewed, a new mix can then be saved.
class InsertOnlyUser : public MixCorteScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(InsertOnlyUser, SavesANewMixAfterViewingMixes)
{
    // The flags forbid inserting, updating and deleting, in this order; (0, 1, 0) leaves just
    // updating forbidden.
    host->exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(0, 1, 0); END;"));
    TF_MixCorte* list = openList();
    // Views as many mixes as the case says, from row 0 down. A parameter of 2 clicks rows 0 and 1
    // and opens the detail screen on each before leaving it again.
    for (int row = 0; row < GetParam(); ++row) {
        clickListRow(list, row);
        whileDetailShown([](TF_MixCorteDetalhe& detail) {
            QApplication::setActiveWindow(&detail);   // the user works in the screen
            QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
            leaveIfStillOpen(detail);
        });
        QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    }
    QStringList disabled;
    // Viewing without the right to update disables commands of the detail screen. The same screen
    // object serves the new mix, so they must be enabled again by then; the names of those that
    // are not are collected here.
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        for (const TSpeedButton* button : {detail.B_Novo, detail.B_Grava, detail.btnInserirProdutoOrigem,
                                           detail.btnExcluirProdutoOrigem, detail.btnInserirProdutoDerivado,
                                           detail.btnExcluirProdutoDerivado})
            if (!button->Enabled()) disabled << button->objectName();
        for (const TMenuItem* item : {detail.Novo1, detail.Grava1, detail.Adiciona1, detail.Exclui1})
            if (!item->Enabled()) disabled << item->objectName();
        // Entering and saving a mix goes beyond the look of the buttons: the save itself must work
        // too.
        typeDescription(detail, QStringLiteral("mix novo"));
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        leaveIfStillOpen(detail);
    });

    QTest::mouseClick(list->B_Novo, Qt::LeftButton);

    EXPECT_EQ(disabled, QStringList());
    EXPECT_EQ(mixCount(), 4);
    // The box turns the text into capitals, so the search is for MIX NOVO; exactly one row may
    // carry it.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE WHERE DESCRICAO = 'MIX NOVO'")).toInt(), 1);
}

// One viewing and two are tried separately, since a state saved on the first view could be
// overwritten by the second.
INSTANTIATE_TEST_SUITE_P(MixCorte, InsertOnlyUser, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "_viewed"; });

// --- how the commands look ------------------------------------------------------------------

// A tool-bar command as it looks: enabled or not, with a navy caption or a
// greyed one, and the name of its picture.
struct CommandLook {
    QString name;
    bool enabled;
    bool navy;
    QString picture;

    // The defaulted comparison covers the four members, which lets whole vectors of looks be
    // compared in one check.
    bool operator==(const CommandLook&) const = default;
};

// Spells out the differing command in the failure message, for instance "B_Print disabled grey
// document-print".
void PrintTo(const CommandLook& c, std::ostream* os)
{
    *os << c.name.toStdString() << (c.enabled ? " enabled" : " disabled") << (c.navy ? " navy " : " grey ")
        << c.picture.toStdString();
}

std::vector<CommandLook> looksOf(std::initializer_list<TSpeedButton*> buttons)
{
    std::vector<CommandLook> looks;
    // Takes the looks at the moment of the call, so the buttons must be on screen in the state to
    // be checked. The icon's name is the theme name it was created with, which identifies the
    // picture without comparing pixels.
    for (TSpeedButton* button : buttons)
        looks.push_back({button->objectName(), button->Enabled(), uitest::paintsNavy(button), button->icon().name()});
    return looks;
}

TEST_F(MixCorteScreenTest, OnAnEmptyListTheDisabledCommandsLookDisabledAndEachShowsItsPicture)
{
    deleteEveryMix();
    TF_MixCorte* list = openList();
    uitest::keepScreenshot(list, QStringLiteral("list_empty"));

    // Edit, delete and print need a record and are off, with a grey caption; new, find and exit
    // stay navy. A disabled button still has its own picture.
    EXPECT_EQ(looksOf({list->B_Novo, list->B_Altera, list->B_Exclui, list->B_Localiza, list->B_Print, list->B_Sair}),
              (std::vector<CommandLook>{{QStringLiteral("B_Novo"), true, true, QStringLiteral("document-new")},
                                        {QStringLiteral("B_Altera"), false, false, QStringLiteral("document-edit")},
                                        {QStringLiteral("B_Exclui"), false, false, QStringLiteral("edit-delete")},
                                        {QStringLiteral("B_Localiza"), true, true, QStringLiteral("edit-find")},
                                        {QStringLiteral("B_Print"), false, false, QStringLiteral("document-print")},
                                        {QStringLiteral("B_Sair"), true, true, QStringLiteral("application-exit")}}));
}

TEST_F(MixCorteScreenTest, OnAViewOnlyDetailScreenTheParkedCommandsLookDisabled)
{
    host->exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(0, 1, 0); END;"));
    TF_MixCorte* list = openList();
    std::vector<CommandLook> looks;
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        QApplication::setActiveWindow(&detail);
        uitest::keepScreenshot(&detail, QStringLiteral("detalhe_somente_leitura"));
        // Read inside the step, because the view-only state is on screen just while the modal loop
        // runs.
        looks = looksOf({detail.B_Novo, detail.B_Grava, detail.B_Sair});
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
        leaveIfStillOpen(detail);
    });

    QTest::mouseClick(list->B_Altera, Qt::LeftButton);

    // Both B_Novo and B_Grava are off although inserting is allowed: the screen was opened to view
    // a mix. The way out stays enabled.
    EXPECT_EQ(looks, (std::vector<CommandLook>{{QStringLiteral("B_Novo"), false, false, QStringLiteral("document-new")},
                                               {QStringLiteral("B_Grava"), false, false, QStringLiteral("document-save")},
                                               {QStringLiteral("B_Sair"), true, true, QStringLiteral("application-exit")}}));
}

// --- the detail screen's header -------------------------------------------------------------

TEST_F(MixCorteScreenTest, DetailHeaderIsBoundToTheListsDataSource)
{
    TF_MixCorte* list = openList();
    TF_MixCorteDetalhe* detail = list->F_MixCorteDetalhe;
    // The detail screen already exists when the list opens, before anyone has shown it.
    ASSERT_NE(detail, nullptr);
    // The list owns the detail screen and frees it with itself. The cast gives both sides the same
    // pointer type for the comparison.
    EXPECT_EQ(OwnerOf(detail), static_cast<TComponentOwner*>(list));
    EXPECT_EQ(detail->Caption(), QStringLiteral("Mix de Cortes Detalhes"));
    EXPECT_EQ(detail->ClientWidth(), 780);
    EXPECT_EQ(detail->ClientHeight(), 441);
    EXPECT_EQ(detail->pnlDados->height(), 103);
    // The three header controls hang on the list's own data source and not on a copy, so they
    // follow the list's current record and edit the same row.
    EXPECT_EQ(detail->txtCodigo->DataSource(), list->DS_MainTable);
    EXPECT_EQ(detail->edtDescricao->DataSource(), list->DS_MainTable);
    EXPECT_EQ(detail->RGFormaPesagem->DataSource(), list->DS_MainTable);
    EXPECT_EQ(detail->edtDescricao->CharCase(), ecUpperCase);
    ASSERT_EQ(detail->RGFormaPesagem->ItemCount(), 3);
    // The caption of each choice and the code that is stored for it, in the order of the buttons;
    // an index such as the 1 checked below counts in this order.
    const std::pair<const char*, const char*> options[] = {{"Balança", "B"}, {"Virtual na Saída", "V"}, {"Totalmente Virtual", "T"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(detail->RGFormaPesagem->Items(i).Caption, QString::fromUtf8(options[i].first));
        EXPECT_EQ(detail->RGFormaPesagem->Items(i).Value, QString::fromUtf8(options[i].second));
    }
    EXPECT_EQ(detail->RGFormaPesagem->Columns(), 3);
    ASSERT_EQ(detail->PageControl1->PageCount(), 2);
    EXPECT_EQ(detail->tsProdutosOrigem->Caption(), QStringLiteral("Produtos Origem"));
    EXPECT_EQ(detail->tsProdutosDerivados->Caption(), QStringLiteral("Produtos Derivados"));

    // The detail screen is not shown here, yet its controls must already hold mix 2 after the list
    // has moved: V, its weighing code, is the choice at index 1.
    list->MainTable->Next();
    EXPECT_EQ(detail->txtCodigo->text(), QStringLiteral("2"));
    EXPECT_EQ(detail->edtDescricao->text(), QStringLiteral("DESOSSA DIANTEIRO BOI"));
    EXPECT_EQ(detail->RGFormaPesagem->ItemIndex(), 1);
}

// Nothing of the product pages is seen before the detail screen is: their
// grids and buttons are built when it is first shown, complete, on their
// pages and bound to their lists.
TEST_F(MixCorteScreenTest, TheDetailScreensProductPagesAreBuiltWhenItIsFirstShown)
{
    TF_MixCorte* list = openList();
    TF_MixCorteDetalhe* detail = list->F_MixCorteDetalhe;
    // Before the first showing the grids do not exist, so code that uses them must not run on a
    // detail screen that has not been shown.
    EXPECT_EQ(detail->grd_Origem, nullptr);
    EXPECT_EQ(detail->grd_Derivados, nullptr);

    // What one product page looked like while the screen was up, recorded in the step and checked
    // after the screen has closed.
    struct Page {
        QWidget* grid;
        QWidget* buttons;
        vdb::TDataSource* source;
        int rows;
    };
    std::vector<Page> pages;
    whileDetailShown([&](TF_MixCorteDetalhe& shown) {
        pages.push_back({shown.grd_Origem, shown.pnlBotoesOrigem, shown.view_Origem->DataSource(),
                         shown.view_Origem->model()->rowCount()});
        pages.push_back({shown.grd_Derivados, shown.pnlBotoesDerivados, shown.view_Derivados->DataSource(),
                         shown.view_Derivados->model()->rowCount()});
        // Nothing was changed, so the screen can be left without its closing checks.
        leaveIfStillOpen(shown);
    });
    list->MainTable->Next();   // mix 2 lists one origin and two derived products
    list->B_Altera->Click();

    // Stops here if the step did not run, as the lines below index both entries.
    ASSERT_EQ(pages.size(), 2u);
    // The detail screen is closed but not freed, since the list still owns it, so the widgets
    // recorded in the step can still be asked for their parents.
    EXPECT_EQ(pages[0].grid->parentWidget(), detail->tsProdutosOrigem);
    EXPECT_EQ(pages[0].buttons->parentWidget(), detail->tsProdutosOrigem);
    EXPECT_EQ(pages[0].source, detail->DS_Origem);
    EXPECT_EQ(pages[1].grid->parentWidget(), detail->tsProdutosDerivados);
    EXPECT_EQ(pages[1].buttons->parentWidget(), detail->tsProdutosDerivados);
    EXPECT_EQ(pages[1].source, detail->DS_Derivados);
    EXPECT_EQ(pages[0].rows, selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_ORIGEM "
                                                         "WHERE ID_MIX_CORTE = 2")).toInt());
    EXPECT_EQ(pages[1].rows, selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO "
                                                         "WHERE ID_MIX_CORTE = 2")).toInt());
    // Makes the comparison above mean something: with no derived products, an unbound grid would
    // also have matched with 0 rows.
    EXPECT_GT(pages[1].rows, 0);
}

// --- languages ----------------------------------------------------------------------------

struct LanguageCase {
    const char* name;
    // The number the host passes as its LANGUAGE parameter: 1, 2 or 3 in the cases.
    int language;
    const char* novo;
    // The text IDS_0 with the list's caption directly behind it, as the test joins them, so it is
    // compared without adding a blank.
    const char* title;
    const char* closeQuestion;
    QStringList warningBox;    // title and buttons
    QStringList questionBox;   // title and buttons
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class Language : public MixCorteScreenTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // Calls ModuleTest::SetUp and skips the direct base's, which would attach the module in the
    // default language before the wanted one could be set.
    void SetUp() override
    {
        ModuleTest::SetUp();
        attach(GetParam().language);
    }
};

// The list's texts follow the language; the detail screen's questions too,
// with their boxes' titles.
TEST_P(Language, CaptionsAndQuestionsFollowTheLanguage)
{
    const LanguageCase& c = GetParam();
    TF_MixCorte* list = openList();
    EXPECT_EQ(list->B_Novo->Caption(), QString::fromUtf8(c.novo));
    EXPECT_EQ(list->Novo1->Caption(), QString::fromUtf8(c.novo));
    EXPECT_EQ(list->siLang_F_EntryGrid5->GetTextOrDefault(QStringLiteral("IDS_0")) + list->Caption(),
              QString::fromUtf8(c.title));
    // Answers the question about unsaved changes with no, so the screen closes and the typed
    // letter is dropped.
    MessageResponder responder{mrNo};
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        detail.edtDescricao->setFocus();
        // One typed letter is enough of a change to make leaving the screen ask its question.
        QTest::keyClicks(detail.edtDescricao, QStringLiteral("x"));
        clickAsUser(detail.B_Sair);
    });

    list->B_Altera->Click();

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QString::fromUtf8(c.closeQuestion));
    EXPECT_EQ(responder.Calls()[0].Caption, GetParam().questionBox.first());
}

// Queues a step for the next message box: its title and button texts are
// added to `boxes` and the button `answer` (mbOK, mbNo, ...) is clicked.
void readBox(std::vector<QStringList>& boxes, const char* answer)
{
    // The vector is held by reference and must outlive the box; the answer is a pointer, fit for
    // string literals as the callers pass them. Queue it just before the click that raises the
    // box.
    ModalDriver::Enqueue([&boxes, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        QStringList seen{box->windowTitle()};
        // Looks for the buttons in this fixed order and skips those the box lacks, so a warning
        // yields its title and OK, and a question its title and three buttons. The expected lists
        // of the cases follow the same order.
        for (const char* name : {"mbYes", "mbNo", "mbOK", "mbCancel"})
            if (const auto* button = box->findChild<QAbstractButton*>(QLatin1String(name))) seen << button->text();
        boxes.push_back(seen);
        // The buttons are found by object name and not by their text, so one answer works in all
        // three languages.
        auto* chosen = box->findChild<QAbstractButton*>(QLatin1String(answer));
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(chosen, Qt::LeftButton);
    });
}

// A refused save and the question of closing, on one screen: the boxes'
// titles and buttons are all in the language the host asked for.
TEST_P(Language, BoxesOfOneScreenShowTitlesAndButtonsInOneLanguage)
{
    TF_MixCorte* list = openList();
    std::vector<QStringList> boxes;
    whileDetailShown([&](TF_MixCorteDetalhe& detail) {
        QTest::mouseClick(detail.edtDescricao, Qt::LeftButton);
        QTest::keyClick(detail.edtDescricao, Qt::Key_End);
        // From the end of the text, Shift and Home select it whole, and Delete then empties the
        // box as a user would.
        QTest::keyClick(detail.edtDescricao, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(detail.edtDescricao, Qt::Key_Delete);
        // Queued from within the detail screen's own step: the box opens in a second modal loop on
        // top of the screen's, and the click returns when the box has been answered.
        readBox(boxes, "mbOK");
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);   // the description is missing
        readBox(boxes, "mbNo");
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);    // the change is dropped
    });

    QTest::mouseClick(list->B_Altera, Qt::LeftButton);

    EXPECT_EQ(ModalDriver::Pending(), 0);
    // The refused save comes first and the closing question second, so the order of the boxes is
    // checked along with their texts.
    EXPECT_EQ(boxes, (std::vector<QStringList>{GetParam().warningBox, GetParam().questionBox}));
    // The emptied description was neither saved by the refused attempt nor on leaving with no, so
    // mix 1 keeps its text.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT DESCRICAO FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 1")).toString(),
              QStringLiteral("DESOSSA TRASEIRO BOI"));
}

// For each language: the label of the new command, the title, the closing question, and then the
// two boxes as readBox() reports them. The "&" marks the shortcut letter and is part of the text
// that the buttons return.
INSTANTIATE_TEST_SUITE_P(
    MixCorte, Language,
    ::testing::Values(LanguageCase{"portuguese", 1, "&Novo", "Listagem Produto Mix", "Dados alterados. Deseja gravar o registro?",
                                   {"Advertência", "OK"}, {"Confirmação", "&Sim", "&Não", "Cancela"}},
                      LanguageCase{"spanish", 2, "&Nuevo", "ListadoProduto Mix", "Desea gravar el registro?",
                                   {"Advertencia", "OK"}, {"Confirmación", "&Sí", "&No", "Cancelar"}},
                      LanguageCase{"english", 3, "&New", "ReportProduto Mix", "Do you save record?",
                                   {"Warning", "OK"}, {"Confirm", "&Yes", "&No", "Cancel"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
