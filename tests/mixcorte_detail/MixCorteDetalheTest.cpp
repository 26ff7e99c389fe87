// The cut-mix detail screen as a plant engineer uses it: the module started
// in its host on a fresh demo database, the list screen opening the detail
// screen on a mix, real widgets offscreen. What a rule refuses is checked in
// the tables, not only on the screen.

#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "framework/C_PesquisaGlobal5.h"
#include "mixcorte/MixCorteModel.h"
#include "mixcorte/U_MixCorte.h"
#include "mixcorte/U_MixCorteDetalhe.h"

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TcxEditProperties.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>

namespace {

using moduletest::ModuleTest;
using testsupport::Row;
using testsupport::rowsOf;
using testsupport::openQuery;
using testsupport::selectValue;
using vdb::Variant;

// The warning texts here are compared whole with what the screen shows, so accents, quotes and
// punctuation have to match the module's own strings exactly. This one belongs to the two virtual
// modes, stored as "V" and "T"; mode "B" is never expected to raise it.
const QString SumWarning = QStringLiteral("Atenção! A soma dos percentuais precisa ser 100%!");
// Expected when the row the derived list stands on is palletised and has no pallet model. Other
// rows lacking a model do not raise it, which the cases standing on product 8 check.
const QString PalletWarning = QStringLiteral(
    "Atenção! Ao marcar o produto derivado para \"Paletizar\" é obrigatório informar o \"Modelo do Pallet\"!");
// Raised for label value 2 on a row whose palletise value is 0, both when such a stored row is
// judged and when the user picks the label or unticks the box.
const QString DoNotPrintWarning = QStringLiteral(
    "Atenção! A opção \"Não Imprimir\" somente pode ser informada se \"Paletizar\" estiver selecionado.");
// Two rows with label value 1 raise this on a post of a derived row, on "&Novo" and on closing.
// Opening such a mix to edit says nothing, so tests that do not clear the responder still count
// only the later messages.
const QString ReuseWarning = QStringLiteral("Apenas um produto derivado pode estar marcado para \"Reutilizar Etiqueta\"!");
// Shown when the scale option is clicked while a row is palletised with label value 2. The
// comparison covers the text to its last character, the ending after "etiqueta" included.
const QString ScaleWarning = QStringLiteral(
    "Atenção! Não é possível alterar a forma de pesagem do Mix de Corte para \"Balança\" quando há produtos "
    "derivados marcados para \"Paletizar\" e \"Não Imprimir\" etiqueta, .");

// A derived row as a test writes it.
struct Derived {
    // The cases fill these fields by position, so their order is part of every table below: {7,
    // 40.0, 0, 1, 1.0} is product 7 with 40 %, label 0, palletised, pallet model 1. Inserting a
    // field in the middle would shift the values silently.
    double product;
    // A Variant rather than a number, so that a case can store NULL with Variant() and tell a row
    // without a percentage from one holding 0.
    Variant percentage;
    // Stored as a number: the expected rows below show 0 for print, 1 for reuse and 2 for do not
    // print. Cases use either the constants or these numbers.
    int label = mixcorte::LabelPrint;
    int palletise = 0;
    // NULL unless a case names a model, which makes {7, 40.0, 0, 1} the short way to write a
    // palletised row that breaks the pallet rule.
    Variant model = Variant();
};

// The same key is also written as a literal 50 in several SQL strings and in the code text
// compared in ChecksOfNovo, so a change here has to be made there too.
constexpr double TestMix = 50;

// Fixture shared by all the tests below. A test writes a mix straight into the tables, drives the
// modal detail screen through editMix or newMix, and then reads the tables again through separate
// queries. The helpers for clicking and typing go through the widgets, so the event handlers run
// as they do for a user.
class MixCorteDetalheTest : public ModuleTest {
protected:
    // The base SetUp comes first because it provides the host used on the next lines. The language
    // parameter is written before DBSync hands the module the host's handle, so the module can
    // find it from its start. language() is virtual, and called here rather than in a constructor
    // it reaches the override of a derived fixture.
    void SetUp() override
    {
        ModuleTest::SetUp();
        host->writeParameter(QStringLiteral("LANGUAGE"), language(), 1);
        DBSync(0, host->handle(), 0);
    }

    // The user-interface language the host hands over: 1 Portuguese.
    virtual int language() const { return 1; }

    // A mix of the test's own with these derived rows, written as another
    // program would.
    void writeMix(const QString& mode, const std::vector<Derived>& rows)
    {
        // The description is fixed because tests recognise an unsaved mix by finding "MIX DE
        // TESTE" still stored. The mode is bound as given, without a check, so a case can store a
        // code such as "X" that matches no option.
        host->exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                                  "VALUES (:ID, 'MIX DE TESTE', :MODO)"),
                   {{QStringLiteral("ID"), TestMix}, {QStringLiteral("MODO"), mode}});
        // Keys count up from 900 in the order of the rows: the first row gets 900, the second 901.
        // Since derivedRows sorts by key, expected rows can be written in the same order as the
        // case's rows.
        double key = 900;
        for (const Derived& row : rows)
            host->exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO (ID_MIX_CORTE_DERIVADO, ID_MIX_CORTE, "
                                      "SEQUENCIAL_PRODUTO, REUTILIZA_ETIQUETA, PERCENTUAL_PESO_ENTRADA, PALETIZAR, "
                                      "ID_MODELO_PALLET) VALUES (:K, :M, :P, :L, :PCT, :PAL, :MOD)"),
                       {{QStringLiteral("K"), key++}, {QStringLiteral("M"), TestMix},
                        {QStringLiteral("P"), row.product}, {QStringLiteral("L"), row.label},
                        {QStringLiteral("PCT"), row.percentage}, {QStringLiteral("PAL"), row.palletise},
                        {QStringLiteral("MOD"), row.model}});
    }

    // The list screen, non-modal, standing on mix `key`.
    TF_MixCorte* openListOn(double key)
    {
        // The calls that follow work on the global F_MixCorte, so the list screen has to be opened
        // before anything reads it. Activating its window and handling the pending events lets it
        // settle before a command is clicked.
        Ex_F_MixCorte(0, 0);
        QApplication::setActiveWindow(F_MixCorte);
        QCoreApplication::processEvents();
        vdb::TQuery* mixes = F_MixCorte->MainTable;
        // The return from inside the loop matters: it leaves the query's cursor on the wanted row,
        // and "Altera" then opens that mix. Running on to the end would leave the list standing
        // elsewhere.
        for (mixes->First(); !mixes->Eof(); mixes->Next())
            if (mixes->FieldByName(QStringLiteral("ID_MIX_CORTE"))->AsFloat() == key) return F_MixCorte;
        // ADD_FAILURE records the failure without leaving the function, which has to return a
        // screen; the ASSERT macros cannot be used in a function with a return value.
        ADD_FAILURE() << "mix " << key << " not listed";
        return F_MixCorte;
    }

    // Opens the detail screen on mix `key` as "Altera" does and runs `step`
    // while it is shown. A screen the step leaves open, or that its closing
    // checks keep open, is then left without the closing checks and without
    // saving.
    void editMix(double key, const std::function<void(TF_MixCorteDetalhe&)>& step)
    {
        // The mix must be in the table before this call, since the list is opened and searched
        // here. Changes that are meant to happen behind the screen's back belong inside `step`,
        // which runs once the detail screen has read its data.
        TF_MixCorte* list = openListOn(key);
        runDetail(list, list->B_Altera, step);
    }

    // The same for a new mix, as "Novo" opens it.
    void newMix(const std::function<void(TF_MixCorteDetalhe&)>& step)
    {
        // Mix 1 comes from the demo database and gives the list a row to stand on; if it were not
        // listed, openListOn would record a failure.
        TF_MixCorte* list = openListOn(1);
        runDetail(list, list->B_Novo, step);
    }

    // Clicking the command enters the modal loop and returns only when the screen has closed, so
    // everything to be done on the screen is queued beforehand. The step runs while the screen is
    // modal, the code after Click once it is gone.
    void runDetail(TF_MixCorte* list, TSpeedButton* command, const std::function<void(TF_MixCorteDetalhe&)>& step)
    {
        // Queued before the click, because nothing after Click runs until the modal loop has
        // ended. The step is captured by value and so does not depend on the caller's function
        // object.
        ModalDriver::Enqueue([step](QWidget* modal) {
            auto* detail = qobject_cast<TF_MixCorteDetalhe*>(modal);
            ASSERT_NE(detail, nullptr);
            step(*detail);
            // Catches the screen that asked to close but was held back by its closing checks:
            // those run after this lambda returns, and this timer fires after them. A timer
            // started by the step itself was queued earlier and so runs first, while the screen is
            // still as the checks left it. With the screen as context, the timer is dropped if the
            // screen is destroyed.
            QTimer::singleShot(0, detail, [detail] {
                if (detail->IsModal()) leaveWithoutChecks(*detail);
            });
            // With no modal result the step did not ask to close, for instance after a refused
            // save, so the loop would wait for ever. A result set by "&Grava" or "&Sair" is left
            // alone, and the screen's own closing checks then run.
            if (detail->ModalResult() == mrNone) leaveWithoutChecks(*detail);
        });
        command->Click();
        TF_MixCorteDetalhe* detail = list->F_MixCorteDetalhe;
        // leaveWithoutChecks may have emptied this handler, and the screen object still exists
        // after its modal run. Putting the handler back keeps a later opening of the same object
        // from closing without its checks.
        detail->OnClose = [detail](QObject* sender, TCloseAction& action) { detail->FormClose(sender, action); };
        // A driver step still pending means that an expected window never opened. That covers the
        // detail screen and also a product search queued by chooseInSearch.
        EXPECT_EQ(ModalDriver::Pending(), 0);
    }

    static void leaveWithoutChecks(TF_MixCorteDetalhe& detail)
    {
        // The handler has to go before the modal result is set: FormClose holds the closing checks
        // and the question of saving, and would run on the way out and could keep the screen open.
        detail.OnClose = nullptr;
        detail.SetModalResult(mrCancel);
    }

    static void renameMix(TF_MixCorteDetalhe& detail)
    {
        // Writes through the dataset field, with no key press and no focus change. The new name
        // serves as a marker: finding it in the table proves that the mix row was saved.
        detail.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetValue(QStringLiteral("MIX RENOMEADO"));
    }

    static QString storedName(double key)
    {
        // Reads the table and not the screen's dataset, so a value still waiting in an edit is not
        // seen. When the mix no longer exists the result is an empty string, which the test of a
        // mix deleted elsewhere relies on.
        return selectValue(QStringLiteral("SELECT DESCRICAO FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = %1").arg(key))
            .toString();
    }

    static std::vector<Row> derivedRows(double key)
    {
        // Expected rows are written in this column order: key, product, label, percentage,
        // palletise, model. Tests also pick single columns by position, 1 for the product and 3
        // for the percentage, so the SELECT list cannot be reordered alone. Sorting by key gives
        // the order in which the rows were written.
        return rowsOf(*openQuery({QStringLiteral(
            "SELECT ID_MIX_CORTE_DERIVADO, SEQUENCIAL_PRODUTO, REUTILIZA_ETIQUETA, PERCENTUAL_PESO_ENTRADA, PALETIZAR, "
            "ID_MODELO_PALLET FROM VORTA_PCP.MIX_CORTE_DERIVADO WHERE ID_MIX_CORTE = %1 ORDER BY 1").arg(key)}));
    }

    static std::vector<Row> originRows(double key)
    {
        // Column 0 is the row's key and column 1 the product. Sorted by key, a row added with a
        // higher key than the others comes last, whatever place the screen gives it.
        return rowsOf(*openQuery({QStringLiteral("SELECT ID_MIX_CORTE_ORIGEM, SEQUENCIAL_PRODUTO FROM "
                                                 "VORTA_PCP.MIX_CORTE_ORIGEM WHERE ID_MIX_CORTE = %1 ORDER BY 1")
                                      .arg(key)}));
    }

    static QStringList texts(const MessageResponder& responder)
    {
        // Keeps the order in which the messages were shown. Comparing the whole list therefore
        // checks both the order of the rules and that no further message appeared.
        QStringList shown;
        for (const TMessageCall& call : responder.Calls()) shown << call.Text;
        return shown;
    }

    // Moves the derived list to the row of `product`.
    static void goToProduct(TF_MixCorteDetalhe& detail, double product)
    {
        // Moves the dataset's cursor, and the grid's current row follows it, so typePercentage or
        // clickPalletise afterwards act on this product. The early return is what leaves the
        // cursor on the match.
        vdb::TQuery* rows = detail.Q_Derivados;
        for (rows->First(); !rows->Eof(); rows->Next())
            if (rows->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat() == product) return;
        ADD_FAILURE() << "product " << product << " not listed";
    }

    // The derived grid's cell of the current row in `column`.
    static QModelIndex currentCell(TF_MixCorteDetalhe& detail, TcxGridColumn* column)
    {
        // The row is the grid's current one and the column is given by its index in the model, so
        // the cell stays right when a mode hides some of the columns.
        return detail.view_Derivados->model()->index(detail.view_Derivados->CurrentRow(), column->Index());
    }

    // Shows the derived page as a click on its tab does.
    static void showDerivedPage(TF_MixCorteDetalhe& detail)
    {
        detail.PageControl1->SetActivePage(detail.tsProdutosDerivados);
        // Handling the events after the change of page lets the grid be laid out. The helpers that
        // click take their position from visualRect, which has to describe the page as shown.
        QCoreApplication::processEvents();
    }

    // Types a percentage into the "Percentual" cell of the current derived
    // row as a user does: a click on the cell, the keys ('#' standing for
    // the numeric keypad's decimal key), then `confirm` (Enter or Tab).
    static void typePercentage(TF_MixCorteDetalhe& detail, const QString& keys, Qt::Key confirm = Qt::Key_Return)
    {
        TcxGridDBTableView* view = detail.view_Derivados;
        // The cell is fixed before the click, from the row the grid stands on at that moment;
        // goToProduct or clickDerivedRow must have chosen the row already.
        const QModelIndex cell = currentCell(detail, detail.view_DerivadosPERCENTUAL_PESO_ENTRADA);
        view->setFocus();
        // The click is what brings the cell's editor up and gives it the focus. The keys that
        // follow go to whichever widget has the focus, not to the grid directly.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        for (const QChar key : keys) {
            // The keypad modifier is what tells the keypad's decimal key from an ordinary point.
            // Under pt_BR settings "14#29" becomes 14,29, while the point in "14." is refused.
            if (key == u'#')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period, Qt::KeypadModifier);
            else
                QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        }
        // The focus widget is asked for again, so the confirming key reaches the editor that took
        // the digits.
        QTest::keyClick(QApplication::focusWidget(), confirm);
        QCoreApplication::processEvents();   // the editor takes Enter once the key is handled
    }

    // Clicks the "Paletizar" box of the current derived row.
    static void clickPalletise(TF_MixCorteDetalhe& detail)
    {
        // One click in the middle of the cell toggles the box at once; no editor has to be opened
        // first. The grid must be visible, or visualRect gives no usable position.
        const QModelIndex cell = currentCell(detail, detail.view_DerivadosPALETIZAR);
        const QPoint centre = detail.view_Derivados->visualRect(cell).center();
        QTest::mouseClick(detail.view_Derivados->viewport(), Qt::LeftButton, {}, centre);
    }

    // Chooses the entry of a lookup cell whose list text is `text`.
    static void chooseInList(TF_MixCorteDetalhe& detail, TcxGridColumn* column, const QString& text)
    {
        const QModelIndex cell = currentCell(detail, column);
        detail.view_Derivados->setCurrentIndex(cell);
        // edit() opens the cell's editor, which is expected to be the combo box holding the focus.
        // If it is not, the ASSERT leaves this helper only, and the calling step goes on with the
        // choice not made.
        detail.view_Derivados->edit(cell);
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(combo, nullptr);
        // Searches by the text the user reads, not by the stored key. A missing entry gives -1 and
        // fails the check below, with the text in the message.
        const int entry = combo->findText(text);
        ASSERT_GE(entry, 0) << text.toStdString();
        combo->setCurrentIndex(entry);
        // Qt emits activated only when a user picks an entry, not when setCurrentIndex is called
        // by the program. Without emitting it by hand, a handler waiting for the user's choice
        // would not run.
        emit combo->activated(entry);
    }

    // Clicks the tab of the derived products' page.
    static void clickDerivedTab(TF_MixCorteDetalhe& detail)
    {
        QTabBar* tabs = detail.PageControl1->tabBar();
        // Index 1 is the second tab, the derived products; the origin products' page comes first.
        // Unlike showDerivedPage this goes through the tab bar, so the focus changes as it does
        // for a user.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCoreApplication::processEvents();
    }

    // Clicks the code cell of the derived row of `product`.
    static void clickDerivedRow(TF_MixCorteDetalhe& detail, double product)
    {
        TcxGridDBTableView* view = detail.view_Derivados;
        const QAbstractItemModel* rows = view->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // The product key is looked up in the model through a column that is not among the
            // visible ones, so this column offers no place to click. The match gives the row, and
            // the visible code column gives the position.
            if (rows->index(row, detail.view_DerivadosSEQUENCIAL_PRODUTO->Index()).data().toDouble() != product)
                continue;
            const QRect code = view->visualRect(rows->index(row, detail.view_DerivadosCODIGO_PRODUTO->Index()));
            // The code cell is a harmless target: a click on "Paletizar" would change the row, and
            // one on the percentage would open its editor.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, code.center());
            return;
        }
        ADD_FAILURE() << "product " << product << " not shown";
    }

    // Clicks the circle of the weighing-mode option at `position`.
    static void clickMode(TF_MixCorteDetalhe& detail, int position)
    {
        // Position 0 is the scale, stored as "B"; 1 is virtual at exit, stored as "V"; 2 is
        // totally virtual, stored as "T".
        QRadioButton* option = detail.RGFormaPesagem->Button(position);
        // A radio button reacts to clicks on its circle and text only, which sit at its left end.
        // The middle of a button wider than its text could miss them, so the click is placed 8
        // pixels from the edge.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }

    // Types `text` at the end of the description.
    static void typeAtEndOfDescription(TF_MixCorteDetalhe& detail, const QString& text)
    {
        QTest::mouseClick(detail.edtDescricao, Qt::LeftButton);
        // The End key puts the cursor after the existing text, so " NOVO" typed into "MIX DE
        // TESTE" gives "MIX DE TESTE NOVO" instead of replacing or splitting it.
        QTest::keyClick(detail.edtDescricao, Qt::Key_End);
        QTest::keyClicks(detail.edtDescricao, text);
    }

    static Variant storedMode(double key)
    {
        // Returned as a Variant so that a cleared mode, stored as NULL, can be told from an empty
        // text; the case that starts from an unknown code expects exactly that.
        return selectValue(
            QStringLiteral("SELECT FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = %1").arg(key));
    }

    static QStringList labelOptionsOffered(TF_MixCorteDetalhe& detail)
    {
        QStringList offered;
        vdb::TQuery* options = detail.Q_EtiquetaProduto;
        // Walks the lookup query that feeds the label list. The test for Active() makes a closed
        // query give an empty list instead of being read.
        for (options->First(); options->Active() && !options->Eof(); options->Next())
            offered << options->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        return offered;
    }
};

// --- the percentages on saving ------------------------------------------------------------------

struct SumCase {
    // The case names become part of the test names, so they are limited to letters, digits and
    // underscores and have to be unique within their suite.
    const char* name;
    const char* mode;
    // One derived row is written for each entry, with products counting up from 7; Variant()
    // writes a row whose percentage is NULL.
    std::vector<Variant> percentages;
    bool saved;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the same
// namespace as the struct. Without it a failing case would be reported as raw bytes instead of by
// its name.
void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing but the parameter. Each group of cases has a fixture of its own because a
// parameterised suite is bound to one parameter type and one set of instances.
class PercentagesOnSaving : public MixCorteDetalheTest, public ::testing::WithParamInterface<SumCase> {};

// The mix is renamed and saved by a click. The stored name then tells whether the save went
// through, and the list of messages tells why not, so a refusal that still wrote the mix would be
// caught.
TEST_P(PercentagesOnSaving, AVirtualMixSavesOnlyWhenTheShownPercentagesMakeExactly100)
{
    const SumCase& c = GetParam();
    std::vector<Derived> rows;
    // Products run from 7 upwards, so the seven-row case uses 7 to 13 and no product appears twice
    // in the mix.
    for (std::size_t i = 0; i < c.percentages.size(); ++i) rows.push_back({7.0 + double(i), c.percentages[i]});
    writeMix(QString::fromLatin1(c.mode), rows);
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        responder.ClearCalls();   // what opening the mix says is judged by OpeningAMixThatBreaksItsRules
        renameMix(detail);
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
    });

    EXPECT_EQ(storedName(TestMix), c.saved ? QStringLiteral("MIX RENOMEADO") : QStringLiteral("MIX DE TESTE"));
    EXPECT_EQ(texts(responder), c.saved ? QStringList() : QStringList{SumWarning});
}

// The sevenths are 6 x 14.29 = 85.74 plus 14.26, exactly 100 in hundredths, though a plain sum of
// doubles may miss it slightly. The thirds with a third decimal show as 33.33 each and make 99.99,
// so they are refused. A NULL percentage counts as nothing: 100 and NULL still pass. Mode "B" is
// free of the rule, even with no rows at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentagesOnSaving,
    ::testing::Values(SumCase{"halves", "V", {50.0, 50.0}, true},
                      SumCase{"thirds_with_the_rest_on_the_last", "T", {33.33, 33.33, 33.34}, true},
                      SumCase{"sevenths", "V", {14.29, 14.29, 14.29, 14.29, 14.29, 14.29, 14.26}, true},
                      SumCase{"thirds_with_a_third_decimal", "V", {33.333, 33.333, 33.333}, false},
                      SumCase{"whole_and_a_row_without_percentage", "T", {100.0, Variant()}, true},
                      SumCase{"short_by_a_hundredth", "T", {50.0, 49.99}, false},
                      SumCase{"scale_takes_any_percentages", "B", {10.0, 20.0, Variant()}, true},
                      SumCase{"scale_takes_no_rows", "B", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the order of the checks of saving ---------------------------------------------------------------

struct SaveCheckCase {
    const char* name;
    const char* mode;
    std::vector<Derived> rows;
    // Has to be one of the products in `rows`, or goToProduct records a failure. It matters
    // because the pallet rule looks at the current row.
    double current;            // product the derived list stands on
    // ChecksOfClosing uses the same struct, and there the question of saving counts as one of
    // these messages too.
    QStringList warnings;      // empty: saved
};

void PrintTo(const SaveCheckCase& c, std::ostream* os) { *os << c.name; }

class ChecksOfSaving : public MixCorteDetalheTest, public ::testing::WithParamInterface<SaveCheckCase> {};

// Each case expects at most one message: the checks stop at the first broken rule, so a mix
// breaking two of them shows which is tested first. The derived rows must be unchanged in both
// outcomes, as saving the mix is not meant to touch them.
TEST_P(ChecksOfSaving, StopAtTheFirstRuleBrokenWithNothingSaved)
{
    const SaveCheckCase& c = GetParam();
    writeMix(QString::fromLatin1(c.mode), c.rows);
    const auto before = derivedRows(TestMix);
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        responder.ClearCalls();   // what opening the mix says is judged by OpeningAMixThatBreaksItsRules
        renameMix(detail);
        // Done after the renaming and just before the save, so the list stands on the case's row
        // when the checks run.
        goToProduct(detail, c.current);
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
    });

    EXPECT_EQ(texts(responder), c.warnings);
    EXPECT_EQ(storedName(TestMix), c.warnings.isEmpty() ? QStringLiteral("MIX RENOMEADO") : QStringLiteral("MIX DE TESTE"));
    EXPECT_EQ(derivedRows(TestMix), before);
}

// In the first case 40 + 50 = 90 and row 7 also lacks its model, yet only the sum is reported.
// With 40 + 60 the sum passes and the pallet rule speaks. Standing on row 8, which has its model,
// the same kind of mix is saved although row 7 still lacks one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChecksOfSaving,
    ::testing::Values(
        SaveCheckCase{"wrong_sum_before_a_missing_pallet_model", "V", {{7, 40.0, 0, 1}, {8, 50.0}}, 7, {SumWarning}},
        SaveCheckCase{"palletised_current_row_without_model", "V", {{7, 40.0, 0, 1}, {8, 60.0}}, 7, {PalletWarning}},
        SaveCheckCase{"only_the_current_row_needs_its_model", "V", {{7, 40.0, 0, 1}, {8, 60.0, 0, 1, 1.0}}, 8, {}},
        SaveCheckCase{"scale_needs_no_pallet_model", "B", {{7, 40.0, 0, 1}}, 7, {}},
        SaveCheckCase{"do_not_print_on_an_unpalletised_row", "T", {{7, 100.0, 2, 0}}, 7, {DoNotPrintWarning}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- "&Novo" checks as saving does ---------------------------------------------------------------

struct NovoCase {
    const char* name;
    const char* mode;
    std::vector<Derived> rows;
    double current;            // product the user clicks in the derived list
    // Positions as in clickMode. Changing the mode before "&Novo" lets a case show that the rules
    // follow the mode now selected, not the one stored.
    int modeClicked;           // weighing-mode option clicked first; -1: none
    QStringList warnings;      // empty: saved, and a new mix started
    // Differs from `mode` only where a mode was clicked and the save went through; after a refusal
    // the old mode has to be found still.
    const char* storedMode;    // the mix's mode in the table afterwards
};

void PrintTo(const NovoCase& c, std::ostream* os) { *os << c.name; }

class ChecksOfNovo : public MixCorteDetalheTest, public ::testing::WithParamInterface<NovoCase> {};

// "&Novo" first saves the mix on the screen and only then starts another, so a broken rule must
// stop both. The test looks at the name and mode in the table, at the code on the screen and at
// the number of mixes.
TEST_P(ChecksOfNovo, StopAtTheFirstRuleBrokenWithNothingSavedAndNoNewMix)
{
    const NovoCase& c = GetParam();
    writeMix(QString::fromLatin1(c.mode), c.rows);
    const auto before = derivedRows(TestMix);
    // Counted after writeMix, so the test's own mix is included and the number has to be the same
    // at the end.
    const int mixes = selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).toInt();
    MessageResponder responder;
    QString codeShown;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        responder.ClearCalls();   // what opening the mix says is judged by OpeningAMixThatBreaksItsRules
        // Typed into the edit box and not set in the field, so the pending change has to travel
        // from the widget to the dataset when "&Novo" is clicked.
        typeAtEndOfDescription(detail, QStringLiteral(" NOVO"));
        // The mode is switched before the derived page is shown, so the row is then clicked in the
        // grid as the new mode lays it out.
        if (c.modeClicked >= 0) clickMode(detail, c.modeClicked);
        clickDerivedTab(detail);
        clickDerivedRow(detail, c.current);
        QTest::mouseClick(detail.B_Novo, Qt::LeftButton);
        // Read inside the step, because after it the screen is left. The text is still "50" when
        // the refusal kept the mix in place.
        codeShown = detail.txtCodigo->text();
    });

    const bool saved = c.warnings.isEmpty();
    EXPECT_EQ(texts(responder), c.warnings);
    EXPECT_EQ(storedName(TestMix), saved ? QStringLiteral("MIX DE TESTE NOVO") : QStringLiteral("MIX DE TESTE"));
    EXPECT_EQ(storedMode(TestMix), Variant(QString::fromLatin1(c.storedMode)));
    EXPECT_EQ(derivedRows(TestMix), before);
    // Both directions are checked in one line: after a refusal the code must still be 50, after a
    // save it must not be.
    EXPECT_EQ(codeShown != QStringLiteral("50"), saved);   // a new mix is shown only after saving
    // The new mix was never saved: the screen was left without saving it.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).toInt(), mixes);
}

// The first case stores 50 + 40 = 90 in mode "B", where any sum passes; switching to position 1
// makes the sum rule apply, and the table keeps "B". With 50 + 50 the same switch is saved as "V".
// Two rows with label 1 are refused here although their shares make 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChecksOfNovo,
    ::testing::Values(
        NovoCase{"ninety_percent_switched_to_virtual", "B", {{7, 50.0}, {8, 40.0}}, 7, 1, {SumWarning}, "B"},
        NovoCase{"wrong_sum_before_a_missing_pallet_model", "V", {{7, 40.0, 0, 1}, {8, 50.0}}, 7, -1, {SumWarning}, "V"},
        NovoCase{"palletised_current_row_without_model", "V", {{7, 40.0, 0, 1}, {8, 60.0}}, 7, -1, {PalletWarning}, "V"},
        NovoCase{"do_not_print_on_an_unpalletised_row", "T", {{7, 100.0, 2, 0}}, 7, -1, {DoNotPrintWarning}, "T"},
        NovoCase{"two_reused_labels", "V", {{7, 50.0, 1}, {8, 50.0, 1}}, 7, -1, {ReuseWarning}, "V"},
        NovoCase{"hundred_percent_switched_to_virtual", "B", {{7, 50.0}, {8, 50.0}}, 7, 1, {}, "V"},
        NovoCase{"only_the_current_row_needs_its_model", "V", {{7, 40.0, 0, 1}, {8, 60.0, 0, 1, 1.0}}, 8, -1, {}, "V"},
        NovoCase{"scale_takes_any_percentages", "B", {{7, 10.0}, {8, 20.0}}, 8, -1, {}, "B"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- "Balança" refused goes back to the option selected before -----------------------------------

struct ScaleRefusedCase {
    const char* name;
    const char* mode;     // as stored
    // The index that RGFormaPesagem reports after the refusal, where -1 stands for no selected
    // option.
    int shownAfter;       // the option selected after the refusal; -1: none
    Variant saved;        // the mode "&Grava" stores
};

void PrintTo(const ScaleRefusedCase& c, std::ostream* os) { *os << c.name; }

class ScaleRefused : public MixCorteDetalheTest, public ::testing::WithParamInterface<ScaleRefusedCase> {};

// Refusing the scale has to undo the selection on the screen and the value in the field alike. The
// save that follows proves the second part: a leftover "B" would end up in the table.
TEST_P(ScaleRefused, SelectsThePreviousOptionAgainAndSavingKeepsIt)
{
    const ScaleRefusedCase& c = GetParam();
    // The row is valid in a virtual mode: 100 %, palletised, with model 1. That leaves its
    // do-not-print label as the reason for a message, so exactly one is expected and the responder
    // needs no clearing after opening.
    writeMix(QString::fromLatin1(c.mode), {{7, 100.0, mixcorte::LabelDoNotPrint, 1, 1.0}});
    MessageResponder responder;
    // No option index and not the "none" value either, so a step that never ran cannot pass by
    // accident.
    int shown = -2;
    bool closed = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        clickMode(detail, 0);
        shown = detail.RGFormaPesagem->ItemIndex();
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        // "&Grava" sets a modal result only when the save went through, which is how tests tell a
        // saved screen from a refused one.
        closed = detail.ModalResult() != mrNone;
    });

    EXPECT_EQ(texts(responder), QStringList{ScaleWarning});
    EXPECT_EQ(shown, c.shownAfter);
    EXPECT_TRUE(closed);
    EXPECT_EQ(storedMode(TestMix), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRefused,
    ::testing::Values(ScaleRefusedCase{"from_totally_virtual", "T", 2, Variant(QStringLiteral("T"))},
                      // A code that matches no option: none is selected again, and the field is cleared.
                      ScaleRefusedCase{"from_no_option", "X", -1, Variant()}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the percentage column as a mix opens -----------------------------------------------------------

struct OpeningCase {
    const char* name;
    const char* mode;
    std::vector<Derived> rows;
    // The percentage column's expected state right after opening, before any option is clicked.
    bool percentageShown;
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class PercentageColumnOnOpening : public MixCorteDetalheTest, public ::testing::WithParamInterface<OpeningCase> {};

// The step reads the column without touching the screen, so what it sees is the work of opening
// the mix alone.
TEST_P(PercentageColumnOnOpening, FollowsTheMixModeWhenTheDerivedListStandsOnARow)
{
    const OpeningCase& c = GetParam();
    writeMix(QString::fromLatin1(c.mode), c.rows);
    // Starts as the opposite of what is expected; if the step did not run, the comparison would
    // fail.
    bool shown = !c.percentageShown;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        shown = detail.view_DerivadosPERCENTUAL_PESO_ENTRADA->Visible();
    });

    EXPECT_EQ(shown, c.percentageShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentageColumnOnOpening,
    ::testing::Values(OpeningCase{"scale", "B", {{7, 10.0}}, false},
                      OpeningCase{"virtual_at_exit", "V", {{7, 100.0}}, true},
                      OpeningCase{"totally_virtual", "T", {{7, 100.0}}, true},
                      // No row to stand on: the column stays as it was (shown at first).
                      OpeningCase{"scale_without_rows", "B", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the checks of closing ----------------------------------------------------------------------------

class ChecksOfClosing : public MixCorteDetalheTest, public ::testing::WithParamInterface<SaveCheckCase> {};

// Closing applies its rules before asking whether to save, so a broken rule is the one message
// shown and the question does not appear. The stored name stays the old one in every case, since
// the screen is either held open or left with the answer No.
TEST_P(ChecksOfClosing, KeepTheScreenOpenAtTheFirstRuleBrokenBeforeTheQuestionOfSaving)
{
    const SaveCheckCase& c = GetParam();
    writeMix(QString::fromLatin1(c.mode), c.rows);
    MessageResponder responder;
    // Set by a timer started inside the step. That timer is queued ahead of the one runDetail
    // starts after the step, so the flag is read before runDetail takes a held screen down.
    bool keptOpen = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        responder.ClearCalls();   // what opening the mix says is judged by OpeningAMixThatBreaksItsRules
        // The answer waits for the question of saving. In the cases stopped by a rule the question
        // is not asked, and the answer stays unused.
        responder.Queue(mrNo);
        renameMix(detail);
        goToProduct(detail, c.current);
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
        // The closing checks run once this step is over; then the screen is
        // either back in its modal loop or gone.
        QTimer::singleShot(0, &detail, [&keptOpen, &detail] { keptOpen = detail.IsModal(); });
    });

    EXPECT_EQ(texts(responder), c.warnings);
    // The screen is expected to be gone exactly when the last message is the question of saving; a
    // rule's warning as the last message means it was held.
    EXPECT_EQ(keptOpen, !c.warnings.endsWith(QStringLiteral("Dados alterados. Deseja gravar o registro?")));
    EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX DE TESTE"));
}

// The first case breaks two rules, with two reused labels and 40 + 50 = 90, and shows that closing
// tests the labels before the sum. The last one has row 7 without a model but stands on row 8, so
// no rule objects and the question comes up.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChecksOfClosing,
    ::testing::Values(
        SaveCheckCase{"two_reused_labels_before_a_wrong_sum", "V", {{7, 40.0, 1}, {8, 50.0, 1}}, 7, {ReuseWarning}},
        SaveCheckCase{"wrong_sum_before_a_missing_pallet_model", "T", {{7, 40.0, 0, 1}, {8, 50.0}}, 7, {SumWarning}},
        SaveCheckCase{"palletised_current_row_without_model", "V", {{7, 40.0, 0, 1}, {8, 60.0}}, 7, {PalletWarning}},
        SaveCheckCase{"rules_kept_then_the_question_answered_no", "V", {{7, 40.0, 0, 1}, {8, 60.0, 0, 1, 1.0}}, 8,
                      {QStringLiteral("Dados alterados. Deseja gravar o registro?")}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- label options -------------------------------------------------------------------------------------

TEST_F(MixCorteDetalheTest, TwoReusedLabelsRefuseEveryPostAndTheClosingUntilOneIsChanged)
{
    // The shares make 100 and neither row is palletised, so the doubled reuse label is the only
    // rule broken.
    writeMix(QStringLiteral("V"), {{7, 50.0, mixcorte::LabelReuse}, {8, 50.0, mixcorte::LabelReuse}});
    const auto before = derivedRows(TestMix);
    MessageResponder responder;
    bool refusedRowInEdit = false, keptOpen = false, closedBySaving = false;
    std::vector<Row> afterRefusals;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        clickDerivedTab(detail);
        clickDerivedRow(detail, 7);
        // Typing any value ends in a post of the row, and the post is refused because of the
        // labels, although the edit concerns the percentage. This gives the first of the two
        // warnings.
        typePercentage(detail, QStringLiteral("60"));
        refusedRowInEdit = detail.Q_Derivados->State() == vdb::TDataSetState::dsEdit;
        // The refused row is still being edited with 60 in it. Cancelling drops the value, so the
        // closing that follows judges the rows as stored.
        detail.Q_Derivados->Cancel();
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
        // Once the closing has kept the screen open: one of the two is
        // changed to "Imprimir", and the mix is saved and closed.
        QTimer::singleShot(0, &detail, [&] {
            // Runs after the closing checks and before runDetail's own timer. Because the save
            // further down sets a modal result, the screen can then leave its loop as saved.
            keptOpen = detail.IsModal();
            afterRefusals = derivedRows(TestMix);
            clickDerivedRow(detail, 7);
            // Changing row 7 to print leaves row 8 as the only one reusing its label, so this post
            // is accepted where the earlier one was refused.
            chooseInList(detail, detail.view_DerivadosREUTILIZA_ETIQUETA, QStringLiteral("Imprimir"));
            typeAtEndOfDescription(detail, QStringLiteral(" NOVO"));
            QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
            closedBySaving = detail.ModalResult() != mrNone;
        });
    });

    // The second warning is the closing's, which kept the screen open.
    EXPECT_EQ(texts(responder), (QStringList{ReuseWarning, ReuseWarning}));
    EXPECT_TRUE(refusedRowInEdit);
    EXPECT_TRUE(keptOpen);
    // Read between the refusals and the repair: neither the refused post nor the refused closing
    // may have written anything.
    EXPECT_EQ(afterRefusals, before);
    EXPECT_TRUE(closedBySaving);
    // Row 900 now has label 0 and row 901 keeps label 1. The percentage is still 50, so the
    // cancelled 60 left no trace.
    EXPECT_EQ(derivedRows(TestMix), (std::vector<Row>{{900.0, 7.0, 0.0, 50.0, 0.0, Variant()},
                                                      {901.0, 8.0, 1.0, 50.0, 0.0, Variant()}}));
    EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX DE TESTE NOVO"));
}

TEST_F(MixCorteDetalheTest, NaoImprimirIsOfferedOnlyOutsideTheScaleMode)
{
    writeMix(QStringLiteral("V"), {{7, 100.0}});
    QStringList virtualOffer, scaleOffer;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        virtualOffer = labelOptionsOffered(detail);
        // Selecting the scale has to refill the label options and to hide the columns that mean
        // nothing there. Both are read in the same step, without reopening the screen.
        detail.RGFormaPesagem->Button(0)->click();
        scaleOffer = labelOptionsOffered(detail);
        EXPECT_FALSE(detail.view_DerivadosPERCENTUAL_PESO_ENTRADA->Visible());
        EXPECT_FALSE(detail.view_DerivadosPALETIZAR->Visible());
        EXPECT_FALSE(detail.view_DerivadosDESCRICAO_MODELO_PALLET->Visible());
    });

    // The order of the options is compared too, since it is the order in which the user finds them
    // in the list.
    EXPECT_EQ(virtualOffer, (QStringList{QStringLiteral("Reutilizar"), QStringLiteral("Imprimir"), QStringLiteral("Não Imprimir")}));
    EXPECT_EQ(scaleOffer, (QStringList{QStringLiteral("Reutilizar"), QStringLiteral("Imprimir")}));
}

TEST_F(MixCorteDetalheTest, TheScaleModeIsRefusedWhileARowCarriesNaoImprimir)
{
    writeMix(QStringLiteral("T"), {{7, 100.0, mixcorte::LabelDoNotPrint, 1, 1.0}});
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        detail.RGFormaPesagem->Button(0)->click();
        // Index 2 is the totally virtual option the mix was opened with. The field is checked
        // beside it, because the selection on the screen and the dataset could drift apart.
        EXPECT_EQ(detail.RGFormaPesagem->ItemIndex(), 2);
        EXPECT_EQ(detail.MainTable->FieldByName(QStringLiteral("FORMA_PESAGEM"))->AsString(), QStringLiteral("T"));
        // Saving straight after the refusal shows that no trace of the scale mode is left behind
        // for the save to write.
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
    });

    EXPECT_EQ(texts(responder), QStringList{ScaleWarning});
    EXPECT_EQ(selectValue(QStringLiteral("SELECT FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 50")).toString(),
              QStringLiteral("T"));
}

// The row starts with the print label, but the refused choice does not return to it: the edited
// row ends at reuse. The table still holds the print label, as the choice was not posted, and the
// step leaves the screen without saving.
TEST_F(MixCorteDetalheTest, ChoosingNaoImprimirOnAnUnpalletisedRowLeavesItAtReutilizar)
{
    writeMix(QStringLiteral("V"), {{7, 100.0}});
    const auto before = derivedRows(TestMix);
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        chooseInList(detail, detail.view_DerivadosREUTILIZA_ETIQUETA, QStringLiteral("Não Imprimir"));
        EXPECT_EQ(detail.Q_Derivados->FieldByName(QStringLiteral("REUTILIZA_ETIQUETA"))->AsInteger(), mixcorte::LabelReuse);
        EXPECT_EQ(derivedRows(TestMix), before);   // nothing written yet
    });

    EXPECT_EQ(texts(responder), QStringList{DoNotPrintWarning});
}

// --- palletising -------------------------------------------------------------------------------------------

TEST_F(MixCorteDetalheTest, UntickingPaletizarClearsThePalletModelAndWritesTheRowAtOnce)
{
    // Starts from a valid palletised row with model 2, so that opening says nothing and the model
    // has something to lose.
    writeMix(QStringLiteral("V"), {{7, 100.0, mixcorte::LabelPrint, 1, 2.0}});
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        clickPalletise(detail);
        // The browse state means the row was posted by the click itself, with no move to another
        // row.
        EXPECT_EQ(detail.Q_Derivados->State(), vdb::TDataSetState::dsBrowse);
    });

    EXPECT_TRUE(texts(responder).isEmpty());
    // Both columns change together: palletise is 0 and the model NULL, so no model is left on a
    // row that is no longer palletised.
    EXPECT_EQ(derivedRows(TestMix), (std::vector<Row>{{900.0, 7.0, 0.0, 100.0, 0.0, Variant()}}));
}

TEST_F(MixCorteDetalheTest, UntickingPaletizarOnANaoImprimirRowIsRefusedAndNothingIsWritten)
{
    // The do-not-print label requires palletising, so unticking the box would break that rule.
    // This is what separates this row from the one in the test before.
    writeMix(QStringLiteral("V"), {{7, 100.0, mixcorte::LabelDoNotPrint, 1, 2.0}});
    const auto before = derivedRows(TestMix);
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        clickPalletise(detail);
        // The refused post leaves the row in edit. By then the model has already been cleared in
        // the edited row, while the table still holds model 2, as the comparison at the end
        // checks.
        EXPECT_EQ(detail.Q_Derivados->State(), vdb::TDataSetState::dsEdit);
        EXPECT_TRUE(detail.Q_Derivados->FieldByName(QStringLiteral("ID_MODELO_PALLET"))->IsNull());
    });

    EXPECT_EQ(texts(responder), QStringList{DoNotPrintWarning});
    EXPECT_EQ(derivedRows(TestMix), before);
}

TEST_F(MixCorteDetalheTest, ChoosingAPalletModelWritesItAtOnce)
{
    // Palletised with no model given, which is the state this test has to repair.
    writeMix(QStringLiteral("T"), {{7, 100.0, mixcorte::LabelPrint, 1}});
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        // The stored row lacks its model: opening the mix says so at once.
        EXPECT_EQ(texts(responder), QStringList{PalletWarning});
        showDerivedPage(detail);
        chooseInList(detail, detail.view_DerivadosDESCRICAO_MODELO_PALLET, QStringLiteral("PALLET EXPORTAÇÃO"));
        // The column shows a description looked up from the stored model key. DisplayText(0) asks
        // the column's editor what it paints in the first row, so this checks that the new model
        // is also visible.
        const auto* model = qobject_cast<const TcxCustomEditProperties*>(
            detail.view_Derivados->itemDelegateForColumn(detail.view_DerivadosDESCRICAO_MODELO_PALLET->Index()));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->DisplayText(0), QStringLiteral("PALLET EXPORTAÇÃO"));
    });

    // The chosen description stands for model 3, and that key is what has to be in the table.
    EXPECT_EQ(derivedRows(TestMix), (std::vector<Row>{{900.0, 7.0, 0.0, 100.0, 1.0, 3.0}}));
}

// Every cell edit of the derived list is posted and written at once, without
// leaving the row.
struct CellEditCase {
    const char* name;
    Derived row;
    // Takes the screen as its argument, because the cases are built when the tests are registered,
    // long before any screen exists.
    std::function<void(TF_MixCorteDetalhe&)> edit;
    // The whole row in the column order of derivedRows. Its key is 900, the first key writeMix
    // gives out.
    Row written;
};

void PrintTo(const CellEditCase& c, std::ostream* os) { *os << c.name; }

// The fixture's helpers are protected, and the lambdas in the case table stand outside the class.
// These public functions pass the calls on.
class CellEdits : public MixCorteDetalheTest, public ::testing::WithParamInterface<CellEditCase> {
public:
    // The column is named by a pointer to member, since a case has no screen to take it from yet;
    // it is resolved on the screen that is open when the test runs. The text is read as UTF-8
    // because the label names contain accents.
    static void choose(TF_MixCorteDetalhe& detail, TcxGridDBColumn* TF_MixCorteDetalhe::*column, const char* text)
    {
        chooseInList(detail, detail.*column, QString::fromUtf8(text));
    }
    static void type(TF_MixCorteDetalhe& detail, const char* text) { typePercentage(detail, QString::fromLatin1(text)); }
    static void palletise(TF_MixCorteDetalhe& detail) { clickPalletise(detail); }
};

// Table and dataset state are both read inside the step, so neither leaving the row nor closing
// the screen can be what wrote the edit.
TEST_P(CellEdits, AreWrittenAtOnceWithoutLeavingTheRow)
{
    const CellEditCase& c = GetParam();
    writeMix(QStringLiteral("V"), {c.row});
    MessageResponder responder;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        c.edit(detail);
        EXPECT_EQ(detail.Q_Derivados->State(), vdb::TDataSetState::dsBrowse);
        EXPECT_EQ(derivedRows(TestMix), std::vector<Row>{c.written});   // before the screen closes
    });

    // A post is silent about rules that concern the whole mix: typing 62.5 into the only row
    // breaks the sum of 100, and ticking the box leaves a palletised row without model, yet
    // neither raises a warning at this point.
    EXPECT_TRUE(texts(responder).isEmpty());
}

// Each case starts from a row that opens without a warning: its share is 100, and the palletised
// one has a model. The first value of an expected row is the key 900, and the fourth is the
// percentage.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellEdits,
    ::testing::Values(
        CellEditCase{"percentage_typed", {7, 100.0},
                     [](TF_MixCorteDetalhe& d) { CellEdits::type(d, "62.5"); },
                     {900.0, 7.0, 0.0, 62.5, 0.0, Variant()}},
        // The percentage has the minimum 0: a minus sign is not taken.
        CellEditCase{"negative_percentage_typed", {7, 100.0},
                     [](TF_MixCorteDetalhe& d) { CellEdits::type(d, "-12.5"); },
                     {900.0, 7.0, 0.0, 12.5, 0.0, Variant()}},
        CellEditCase{"reuse_label_chosen", {7, 100.0},
                     [](TF_MixCorteDetalhe& d) {
                         CellEdits::choose(d, &TF_MixCorteDetalhe::view_DerivadosREUTILIZA_ETIQUETA, "Reutilizar");
                     },
                     {900.0, 7.0, 1.0, 100.0, 0.0, Variant()}},
        CellEditCase{"do_not_print_chosen_on_a_palletised_row", {7, 100.0, mixcorte::LabelPrint, 1, 3.0},
                     [](TF_MixCorteDetalhe& d) {
                         CellEdits::choose(d, &TF_MixCorteDetalhe::view_DerivadosREUTILIZA_ETIQUETA, "Não Imprimir");
                     },
                     {900.0, 7.0, 2.0, 100.0, 1.0, 3.0}},
        CellEditCase{"palletise_ticked", {7, 100.0},
                     [](TF_MixCorteDetalhe& d) { CellEdits::palletise(d); },
                     {900.0, 7.0, 0.0, 100.0, 1.0, Variant()}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- removing products ----------------------------------------------------------------------------------------

TEST_F(MixCorteDetalheTest, NoToTheRemoveQuestionDeletesNothingYetSavesTheMixAndReloadsTheList)
{
    // Mode "B" keeps the sum and pallet rules out of the way, so the remove question is the only
    // message expected.
    writeMix(QStringLiteral("B"), {{7, 10.0}, {8, 20.0}, {9, 30.0}});
    const auto before = derivedRows(TestMix);
    MessageResponder responder{mrNo};

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        renameMix(detail);
        // Moving to the last of three rows makes the reload visible: the list has to stand on
        // record 1 afterwards, which it would not do if it had merely stayed where it was.
        detail.Q_Derivados->Last();
        QTest::mouseClick(detail.btnExcluirProdutoDerivado, Qt::LeftButton);
        EXPECT_EQ(detail.Q_Derivados->RecNo(), 1);   // reloaded
        // The save puts the mix row back into edit, so the user can go on changing the screen.
        EXPECT_EQ(detail.MainTable->State(), vdb::TDataSetState::dsEdit);
    });

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Deseja excluir o registro selecionado?"));
    EXPECT_EQ(responder.Calls()[0].Type, mtConfirmation);
    EXPECT_EQ(derivedRows(TestMix), before);
    // The mix is saved before the question is asked, so answering No stops the deletion but does
    // not take back the new name.
    EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX RENOMEADO"));
}

TEST_F(MixCorteDetalheTest, ARemovalWhoseMixSaveIsRefusedAsksNothingDeletesNothingAndReloadsTheList)
{
    writeMix(QStringLiteral("B"), {{7, 10.0}, {8, 20.0}});
    const auto before = derivedRows(TestMix);
    // The answer is Yes on purpose: if the question were asked despite the refused save, the row
    // would be deleted and the comparison of the rows would fail.
    MessageResponder responder{mrYes};

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        // A mix needs a description, so clearing it makes the save that precedes the removal fail.
        detail.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetValue(Variant());
        detail.Q_Derivados->Last();
        QTest::mouseClick(detail.btnExcluirProdutoDerivado, Qt::LeftButton);
        EXPECT_EQ(detail.Q_Derivados->RecNo(), 1);   // reloaded
    });

    // The missing description is the whole list of messages, which shows that the remove question
    // did not appear.
    EXPECT_EQ(texts(responder),
              QStringList{QStringLiteral("ATENÇÃO! É necessário informar a Descrição do Mix de Corte. Por favor verifique.")});
    EXPECT_EQ(derivedRows(TestMix), before);
    EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX DE TESTE"));
}

TEST_F(MixCorteDetalheTest, YesToTheRemoveQuestionDeletesTheCurrentRowOfTheListTheMenuWasOpenedIn)
{
    writeMix(QStringLiteral("B"), {{7, 10.0}, {8, 20.0}});
    // The origin row has the key 900, as the first derived row has, so a deletion aimed at the
    // wrong list or table would show up in one of the two comparisons at the end.
    host->exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM (ID_MIX_CORTE_ORIGEM, ID_MIX_CORTE, "
                              "SEQUENCIAL_PRODUTO) VALUES (900, 50, 1)"));
    MessageResponder responder{mrYes};

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        detail.Q_Derivados->Last();
        // The menu entry serves both lists, and the one holding the focus is the one it acts on.
        // Without this line the test would not say which list the menu was opened in.
        detail.grd_Derivados->setFocus();
        detail.Exclui1->Click();
        EXPECT_EQ(detail.Q_Derivados->RecordCount(), 1);
    });

    // The cursor stood on product 8, so the row left over is product 7 with the key 900.
    EXPECT_EQ(derivedRows(TestMix), (std::vector<Row>{{900.0, 7.0, 0.0, 10.0, 0.0, Variant()}}));
    EXPECT_EQ(originRows(TestMix), (std::vector<Row>{{900.0, 1.0}}));
}

// --- the screen as shown ---------------------------------------------------------------------------------------

QStringList visibleCaptions(const TcxGridTableView* view)
{
    QStringList captions;
    // Goes through the columns in their index order and leaves out the hidden ones, so the result
    // can be compared with the headings a user reads from left to right.
    for (int i = 0; i < view->ColumnCount(); ++i)
        if (view->Columns(i)->Visible()) captions << view->Columns(i)->Caption();
    return captions;
}

// The text a cell shows: its editor's text where the column has one.
QString cellText(const TcxGridTableView* view, int row, const TcxGridColumn* column)
{
    // A column with an editor shows formatted or looked-up text that the model does not hold, for
    // instance "14,29" for 14.29. A column without such a delegate gives null here and falls back
    // to the model's own display text.
    if (const auto* editor = qobject_cast<const TcxCustomEditProperties*>(view->itemDelegateForColumn(column->Index())))
        return editor->DisplayText(row);
    return view->model()->index(row, column->Index()).data().toString();
}

// --- typing a percentage under the host's regional settings ----------------------------------------------

struct TypingCase {
    const char* name;
    const char* locale;    // the host's regional settings
    const char* keys;      // '#': the numeric keypad's decimal key
    Qt::Key confirm;
    // What the table has to hold as a number, whatever separators were typed.
    Variant written;       // the row's PERCENTUAL_PESO_ENTRADA afterwards
    const char* cell;      // what its cell shows then
    // Always 100 more than the typed share, formatted under the same settings: 14.29 gives
    // "114,29" in pt_BR and "114.29" in C.
    const char* footer;    // and the sum under the column (another row holds 100)
    const char* refusal;   // a part of the message shown beside the editor; empty when none
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class PercentageTyping : public MixCorteDetalheTest, public ::testing::WithParamInterface<TypingCase> {
protected:
    // The regional settings are put in place before the base SetUp starts the module, so
    // everything it sets up already sees the case's separators.
    void SetUp() override
    {
        regional = std::make_unique<moduletest::RegionalSettings>(QLocale(QString::fromLatin1(GetParam().locale)));
        MixCorteDetalheTest::SetUp();
    }

    // The reverse order of SetUp: the module is taken down while the case's settings still hold,
    // and only then are they released.
    void TearDown() override
    {
        MixCorteDetalheTest::TearDown();
        regional.reset();
    }

    std::unique_ptr<moduletest::RegionalSettings> regional;
};

// Keys that do not fit the format are refused one by one while the rest stays, so "2x" is written
// as 2 and not rejected as a whole. The test follows the value through the table, the cell and the
// footer, and reads the hint beside the editor.
TEST_P(PercentageTyping, IsWrittenInTheLocalNumberFormatOrRefusedAsTypedAndTheScreenStillCloses)
{
    const TypingCase& c = GetParam();
    // Row 7 holds 100 and row 8 nothing, so opening is silent. Any share then typed into row 8
    // lifts the sum over 100, which makes the closing warn.
    writeMix(QStringLiteral("V"), {{7, 100.0}, {8, Variant()}});
    MessageResponder responder;
    QString refusal, cell, footer;
    vdb::TDataSetState state = vdb::TDataSetState::dsInactive;
    // Two different impossible values, so the comparison of the columns cannot succeed unless the
    // step has filled in both.
    int columnAfter = -1, palletiseColumn = -2;
    bool closed = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        goToProduct(detail, 8);
        // A hint left over from an earlier case would be taken for this one's refusal, so it is
        // removed before the typing.
        QToolTip::hideText();
        typePercentage(detail, QString::fromLatin1(c.keys), c.confirm);
        refusal = QToolTip::isVisible() ? QToolTip::text() : QString();
        state = detail.Q_Derivados->State();
        columnAfter = detail.view_Derivados->CurrentColumn();
        palletiseColumn = detail.view_DerivadosPALETIZAR->Index();
        cell = cellText(detail.view_Derivados, detail.view_Derivados->CurrentRow(),
                        detail.view_DerivadosPERCENTUAL_PESO_ENTRADA);
        footer = detail.view_Derivados->FooterText(detail.view_DerivadosPERCENTUAL_PESO_ENTRADA);
        // The shares make no 100: closing is refused with the plain rule only.
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
        closed = true;
    });

    EXPECT_EQ(derivedRows(TestMix).at(1).at(3), c.written);
    EXPECT_EQ(state, vdb::TDataSetState::dsBrowse);
    // Confirming moves the grid on to "Paletizar", the visible column next to the percentage, for
    // Enter as well as for Tab.
    EXPECT_EQ(columnAfter, palletiseColumn);   // moved on to the next cell, as Tab does
    EXPECT_EQ(cell, QString::fromLatin1(c.cell));
    EXPECT_EQ(footer, QString::fromLatin1(c.footer));
    // A non-empty expectation is looked for as a part of the hint; an empty one requires that no
    // hint was visible at all.
    if (*c.refusal)
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
    else
        EXPECT_EQ(refusal, QString());
    EXPECT_TRUE(closed);
    // One warning only, from the closing: neither the opening nor the refused keys may add a
    // message box.
    EXPECT_EQ(texts(responder), QStringList{SumWarning});
}

// "14," under C settings loses its comma and is written as 14; "33,333" loses the third decimal
// and becomes 33,33. Of the 23 digits the first five are kept, giving 12345, and the footer adds
// the other row's 100 to make 12445.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentageTyping,
    ::testing::Values(
        TypingCase{"comma_in_pt_BR", "pt_BR", "14,29", Qt::Key_Return, 14.29, "14,29", "114,29", ""},
        TypingCase{"keypad_decimal_key_in_pt_BR", "pt_BR", "14#29", Qt::Key_Return, 14.29, "14,29", "114,29", ""},
        TypingCase{"point_in_C", "C", "14.29", Qt::Key_Return, 14.29, "14.29", "114.29", ""},
        TypingCase{"keypad_decimal_key_in_C", "C", "14#29", Qt::Key_Return, 14.29, "14.29", "114.29", ""},
        TypingCase{"tab_writes_as_enter_does", "pt_BR", "3,5", Qt::Key_Tab, 3.5, "3,50", "103,50", ""},
        TypingCase{"comma_refused_in_C", "C", "14,", Qt::Key_Return, 14.0, "14.00", "114.00", "\",\" não faz parte"},
        TypingCase{"point_refused_in_pt_BR", "pt_BR", "14.", Qt::Key_Return, 14.0, "14,00", "114,00", "\".\" não faz parte"},
        TypingCase{"letter_refused", "pt_BR", "2x", Qt::Key_Return, 2.0, "2,00", "102,00", "\"x\" não faz parte"},
        TypingCase{"third_decimal_refused", "pt_BR", "33,333", Qt::Key_Return, 33.33, "33,33", "133,33", "casas decimais"},
        TypingCase{"23_digits_refused_in_pt_BR", "pt_BR", "12345678901234567890123", Qt::Key_Return, 12345.0,
                   "12.345,00", "12.445,00", "grande demais"},
        TypingCase{"23_digits_refused_in_C", "C", "12345678901234567890123", Qt::Key_Return, 12345.0, "12,345.00",
                   "12,445.00", "grande demais"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads mix 2 of the demo database instead of writing one, so the expected products, shares and
// models depend on that data.
TEST_F(MixCorteDetalheTest, AVirtualMixShowsItsTwoListsWithTheirEditorsAndThePercentageSum)
{
    QStringList originCaptions, originRowsShown, derivedCaptions;
    QString footer, acemModel, acemLabel, cupimPercentage;
    // Each flag starts opposite to its expected value, so the checks fail if the step does not
    // reach the lines that set them.
    bool cupimPalletised = true, acemPalletised = false;

    editMix(2, [&](TF_MixCorteDetalhe& detail) {
        EXPECT_EQ(detail.PageControl1->ActivePage(), detail.tsProdutosOrigem);
        uitest::keepScreenshot(&detail, QStringLiteral("detalhe_origem"));
        originCaptions = visibleCaptions(detail.view_Origem);
        for (int row = 0; row < detail.Q_Origem->RecordCount(); ++row)
            originRowsShown << cellText(detail.view_Origem, row, detail.view_OrigemCODIGO_PRODUTO) + u' ' +
                                   cellText(detail.view_Origem, row, detail.view_OrigemDESCRICAO_PRODUTO);

        showDerivedPage(detail);
        uitest::keepScreenshot(&detail, QStringLiteral("detalhe_derivados"));
        derivedCaptions = visibleCaptions(detail.view_Derivados);
        footer = detail.view_Derivados->FooterText(detail.view_DerivadosPERCENTUAL_PESO_ENTRADA);
        const TcxGridTableView* view = detail.view_Derivados;
        // Rows are addressed by their place in the grid: row 0 is the cupim and row 1 the acém, in
        // the order the derived list shows them.
        cupimPercentage = cellText(view, 0, detail.view_DerivadosPERCENTUAL_PESO_ENTRADA);
        acemModel = cellText(view, 1, detail.view_DerivadosDESCRICAO_MODELO_PALLET);
        acemLabel = cellText(view, 1, detail.view_DerivadosREUTILIZA_ETIQUETA);
        // The check box column has no text to compare, so its state is asked of the column's
        // editor, row by row.
        auto* palletise = qobject_cast<TcxCheckBoxProperties*>(
            view->itemDelegateForColumn(detail.view_DerivadosPALETIZAR->Index()));
        ASSERT_NE(palletise, nullptr);
        cupimPalletised = palletise->Checked(0);
        acemPalletised = palletise->Checked(1);
    });

    EXPECT_EQ(originCaptions, (QStringList{QStringLiteral("Código"), QStringLiteral("Produto")}));
    EXPECT_EQ(originRowsShown, (QStringList{QStringLiteral("1002 DIANTEIRO BOI"), QStringLiteral("1006 QUARTO DIANTEIRO VACA")}));
    EXPECT_EQ(derivedCaptions, (QStringList{QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Percentual"),
                                            QStringLiteral("Paletizar"), QStringLiteral("Modelo Pallet"),
                                            QStringLiteral("Etiqueta Produto")}));
    EXPECT_EQ(footer, QStringLiteral("100.00"));
    EXPECT_EQ(cupimPercentage, QStringLiteral("4.25"));
    EXPECT_EQ(acemModel, QStringLiteral("PALLET PBR 1,00 X 1,20"));
    EXPECT_EQ(acemLabel, QStringLiteral("Não Imprimir"));
    EXPECT_FALSE(cupimPalletised);
    EXPECT_TRUE(acemPalletised);
}

// --- view-only ------------------------------------------------------------------------------------------------

TEST_F(MixCorteDetalheTest, WithoutUpdatePermissionTheListsCannotChangeAndTheScreenAlwaysCloses)
{
    // A sum short of 100 and a palletised current row without model: both
    // would keep an editable screen open.
    writeMix(QStringLiteral("V"), {{7, 40.0, mixcorte::LabelPrint, 1}, {8, 50.0}});
    // Has to run before the screen opens, since the permissions decide whether it opens for
    // editing. The responder is not cleared afterwards, so the test also shows that the warnings
    // on opening are withheld from someone who cannot change the mix.
    host->exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(0, 1, 0); END;"));
    const auto before = derivedRows(TestMix);
    MessageResponder responder;
    bool percentageEditable = true, insertEnabled = true, closeRequested = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        // Asks the model for the cell's editable flag, which is what lets the grid open an editor
        // there.
        percentageEditable = currentCell(detail, detail.view_DerivadosPERCENTUAL_PESO_ENTRADA).flags().testFlag(Qt::ItemIsEditable);
        insertEnabled = detail.btnInserirProdutoDerivado->Enabled();
        // The click is tried although the list is locked; the comparison with the rows read before
        // shows that it had no effect.
        clickPalletise(detail);
        QTest::mouseClick(detail.B_Sair, Qt::LeftButton);
        closeRequested = detail.ModalResult() != mrNone;
    });

    EXPECT_FALSE(percentageEditable);
    EXPECT_FALSE(insertEnabled);
    EXPECT_TRUE(closeRequested);
    EXPECT_TRUE(texts(responder).isEmpty());
    EXPECT_EQ(derivedRows(TestMix), before);
}

// --- adding products -----------------------------------------------------------------------------------------

// Queues the product search's step: notes the products it offers, chooses
// the one with `code` and confirms it.
void chooseInSearch(std::vector<QString>& offered, const QString& code)
{
    // Has to be called before the action that opens the search, because that action returns only
    // once the search has closed. `offered` is captured by reference and must outlive the search,
    // while the code is copied.
    ModalDriver::Enqueue([&offered, code](QWidget* modal) {
        auto* search = qobject_cast<TF_PesquisaGlobal5*>(modal);
        ASSERT_NE(search, nullptr);
        uitest::keepScreenshot(search, QStringLiteral("pesquisa_produto"));
        vdb::TQuery* rows = search->Query;
        // Field 1 of the search's query is the product code. The products are noted in the order
        // offered, which the expected lists rely on.
        for (rows->First(); !rows->Eof(); rows->Next()) offered.push_back(rows->Fields(1)->AsString());
        // A second pass puts the cursor on the wanted product, as the first one ended behind the
        // last row. "OK" then takes the row the cursor stands on.
        for (rows->First(); !rows->Eof(); rows->Next())
            if (rows->Fields(1)->AsString() == code) break;
        search->B_OK->Click();
    });
}

TEST_F(MixCorteDetalheTest, AnOriginProductChosenInTheSearchIsWrittenAtOnceInItsPlace)
{
    std::vector<QString> offered;
    QString firstListed;

    editMix(2, [&](TF_MixCorteDetalhe& detail) {
        chooseInSearch(offered, QStringLiteral("1001"));
        // Calls the handler directly and not through a click; the search queued on the line before
        // is answered while this call is running.
        detail.btnInserirProdutoOrigemClick(&detail);
        // Read from the current row with no cursor movement, so it shows that the list was
        // reloaded and stands on its first row, where 1001 sorts before 1002.
        firstListed = detail.Q_Origem->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
        EXPECT_EQ(detail.Q_Origem->RecordCount(), 3);
    });

    // Only "CCO" cuts that are not origin products of the mix yet.
    EXPECT_EQ(offered, (std::vector<QString>{QStringLiteral("1001"), QStringLiteral("1003"), QStringLiteral("1004"),
                                             QStringLiteral("1005")}));
    EXPECT_EQ(firstListed, QStringLiteral("1001"));
    const auto rows = originRows(2);
    ASSERT_EQ(rows.size(), 3u);
    // Code 1001 is product 1. The new row comes last because the rows are read by key and its key
    // is the highest, although the screen lists it first.
    EXPECT_EQ(rows.back()[1], Variant(1.0));
    EXPECT_GT(rows.back()[0].toFloat(), 4.0);   // a key drawn from the sequence
}

struct FailedAdditionCase {
    const char* name;
    std::vector<Derived> rows;   // the mix's derived rows before the addition
    // Tested by its first character, so an empty string skips the statement; a null pointer is not
    // allowed here.
    const char* setUpSql;        // run before the screen opens; empty: nothing
    // Compared with everything shown since before the screen opened, so the rows of a case must
    // not raise a warning on opening.
    QStringList messages;        // what the user is shown, in order
};

void PrintTo(const FailedAdditionCase& c, std::ostream* os) { *os << c.name; }

class FailedAddition : public MixCorteDetalheTest, public ::testing::WithParamInterface<FailedAdditionCase> {};

// Adding a product saves the mix first and then inserts the row. When the insertion fails, the
// list must be as before and back in browse state, while the new name stays stored because its
// save was already complete.
TEST_P(FailedAddition, AddsNothingYetTheMixSavedBeforeStaysSaved)
{
    const FailedAdditionCase& c = GetParam();
    // Only the case that drops a sequence is left out on a server; the other one needs no special
    // rights and still runs.
    if (mixcorte::server::ScratchDatabase::onServer() && QByteArray(c.setUpSql).startsWith("DROP"))
        GTEST_SKIP() << "the module's role cannot drop the server's sequences";
    writeMix(QStringLiteral("V"), c.rows);
    // Run after writeMix, which brings its own keys and does not need the sequence that one of the
    // cases drops.
    if (*c.setUpSql) host->exec(QString::fromUtf8(c.setUpSql));
    const auto before = derivedRows(TestMix);
    MessageResponder responder;
    std::vector<QString> offered;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        renameMix(detail);
        chooseInSearch(offered, QStringLiteral("2012"));
        QTest::mouseClick(detail.btnInserirProdutoDerivado, Qt::LeftButton);
        EXPECT_EQ(detail.Q_Derivados->RecordCount(), int(c.rows.size()));
        // The failed row must not be left behind in insert or edit state, where a later move or
        // click could try to post it again.
        EXPECT_EQ(detail.Q_Derivados->State(), vdb::TDataSetState::dsBrowse);
        EXPECT_EQ(detail.MainTable->State(), vdb::TDataSetState::dsEdit);
    });

    EXPECT_EQ(texts(responder), c.messages);
    EXPECT_EQ(derivedRows(TestMix), before);
    EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX RENOMEADO"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedAddition,
    ::testing::Values(
        // Two rows reusing the label: every derived post is refused.
        FailedAdditionCase{"refused_row",
                           {{7, 50.0, mixcorte::LabelReuse}, {8, 50.0, mixcorte::LabelReuse}},
                           "",
                           {ReuseWarning, QStringLiteral("Falha ao Incluir o Novo Produto.")}},
        // The new row's key cannot be drawn: the sequence's own error is not shown.
        FailedAdditionCase{"missing_sequence",
                           {{7, 100.0, mixcorte::LabelPrint}},
                           "DROP SEQUENCE VORTA_PCP.SQ_MIX_CORTE_DERIVADO",
                           {QStringLiteral("Falha ao Incluir o Novo Produto.")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixCorteDetalheTest, TheInsertKeyInAListsGridAddsToThatList)
{
    writeMix(QStringLiteral("B"), {});
    std::vector<QString> originOffered, derivedOffered;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        // Keyboard focus needs an active window. The same call is repeated before the second half,
        // because the search opened in between has taken the activation away.
        QApplication::setActiveWindow(&detail);
        detail.view_Origem->setFocus();
        chooseInSearch(originOffered, QStringLiteral("1003"));
        QTest::keyClick(detail.view_Origem, Qt::Key_Insert);

        showDerivedPage(detail);
        QApplication::setActiveWindow(&detail);
        detail.view_Derivados->setFocus();
        chooseInSearch(derivedOffered, QStringLiteral("2001"));
        QTest::keyClick(detail.view_Derivados, Qt::Key_Insert);
    });

    // Six, because this mix has no origin products to leave out; the same search for mix 2 offers
    // four of them.
    EXPECT_EQ(originOffered.size(), 6u);   // the "CCO" cuts only
    EXPECT_EQ(originRows(TestMix).size(), 1u);
    // Code 1003 is product 3 and, further down, code 2001 is product 7. Each table has exactly one
    // row, so neither key press reached the other list.
    EXPECT_EQ(originRows(TestMix)[0][1], Variant(3.0));
    ASSERT_EQ(derivedRows(TestMix).size(), 1u);
    EXPECT_EQ(derivedRows(TestMix)[0][1], Variant(7.0));
}

TEST_F(MixCorteDetalheTest, AddingToANewMixWithoutDescriptionShowsBothMessagesAndAddsNothing)
{
    // Totals over the whole tables, since a mix that was never saved has no key to look it up by.
    const int mixes = selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).toInt();
    const int derived = selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO")).toInt();
    MessageResponder responder;
    std::vector<QString> offered;

    newMix([&](TF_MixCorteDetalhe& detail) {
        // The search is answered as usual; the addition fails afterwards, when the mix cannot be
        // saved without its description.
        chooseInSearch(offered, QStringLiteral("2001"));
        detail.btnInserirProdutoDerivadoClick(&detail);
        EXPECT_TRUE(detail.Q_Derivados->IsEmpty());
    });

    // At least two, since only the first two are judged: the reason for the refused save, then the
    // failed addition, reported as an error.
    ASSERT_GE(responder.Calls().size(), 2u);
    EXPECT_EQ(responder.Calls()[0].Text,
              QStringLiteral("ATENÇÃO! É necessário informar a Descrição do Mix de Corte. Por favor verifique."));
    EXPECT_EQ(responder.Calls()[1].Text, QStringLiteral("Falha ao Incluir o Novo Produto."));
    EXPECT_EQ(responder.Calls()[1].Type, mtError);
    // A new mix has no derived product yet: every product is offered.
    EXPECT_EQ(int(offered.size()), selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_VEN.PRODUTO")).toInt());
    EXPECT_EQ(selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).toInt(), mixes);
    EXPECT_EQ(selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO")).toInt(), derived);
}

// --- a new mix from start to end ------------------------------------------------------------------------

struct LanguageCase {
    const char* name;
    int language;
    const char* newCaption;   // the base's "&Novo" in that language
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class NewMixInEveryLanguage : public MixCorteDetalheTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // Called from SetUp of the base fixture, which writes it as the LANGUAGE parameter before the
    // module is attached.
    int language() const override { return GetParam().language; }

    // Adds the product with `code` through the page's "Incluir Produto";
    // the screen is active again once the search has closed.
    static void addProduct(TF_MixCorteDetalhe& detail, TSpeedButton* insertButton, const QString& code)
    {
        // A local list is enough: the search runs and closes within the click below, so the
        // captured reference is not used after this function ends.
        std::vector<QString> offered;
        chooseInSearch(offered, code);
        QTest::mouseClick(insertButton, Qt::LeftButton);
        QApplication::setActiveWindow(&detail);
        QCoreApplication::processEvents();
    }
};

// What a reopened mix shows of itself.
struct MixShown {
    QString caption, newButton, originPage, derivedPage, description;
    int mode = -1;
    QStringList origin;
    QStringList derived;   // code, percentage, palletised, model and label, one line a row
    QString footer;
};

// Reads the screen through its widgets and cell texts rather than through the tables, so it
// reports what the user sees after reopening. The derived page should be showing already, as in
// the test below.
MixShown readMix(TF_MixCorteDetalhe& detail)
{
    MixShown shown;
    shown.caption = detail.Caption();
    shown.newButton = detail.B_Novo->Caption();
    shown.originPage = detail.tsProdutosOrigem->Caption();
    shown.derivedPage = detail.tsProdutosDerivados->Caption();
    shown.description = detail.edtDescricao->Text();
    shown.mode = detail.RGFormaPesagem->ItemIndex();
    for (int row = 0; row < detail.Q_Origem->RecordCount(); ++row)
        shown.origin << cellText(detail.view_Origem, row, detail.view_OrigemCODIGO_PRODUTO);
    const TcxGridTableView* view = detail.view_Derivados;
    // If the column had no check box editor this would be null, and every row would be reported as
    // "-" instead of ending in a crash.
    const auto* palletise =
        qobject_cast<const TcxCheckBoxProperties*>(view->itemDelegateForColumn(detail.view_DerivadosPALETIZAR->Index()));
    // A palletised row reads for example "2013|30.50|x|PALLET EXPORTAÇÃO|Imprimir"; an empty model
    // leaves two separators side by side.
    for (int row = 0; row < detail.Q_Derivados->RecordCount(); ++row)
        shown.derived << QStringList{cellText(view, row, detail.view_DerivadosCODIGO_PRODUTO),
                                     cellText(view, row, detail.view_DerivadosPERCENTUAL_PESO_ENTRADA),
                                     palletise && palletise->Checked(row) ? QStringLiteral("x") : QStringLiteral("-"),
                                     cellText(view, row, detail.view_DerivadosDESCRICAO_MODELO_PALLET),
                                     cellText(view, row, detail.view_DerivadosREUTILIZA_ETIQUETA)}
                             .join(u'|');
    shown.footer = detail.view_Derivados->FooterText(detail.view_DerivadosPERCENTUAL_PESO_ENTRADA);
    return shown;
}

// Goes the whole way by keyboard and mouse: description, mode, products of both lists, shares,
// pallet model, save, and then a second opening. It runs once per language to show that the
// language changes captions and nothing in the work itself.
TEST_P(NewMixInEveryLanguage, IsCreatedWithItsProductsSavedAndFoundAsSavedWhenReopened)
{
    MessageResponder responder;
    bool closedBySaving = false;

    newMix([&](TF_MixCorteDetalhe& detail) {
        detail.edtDescricao->setFocus();
        // Typed in small letters and later expected in capitals, both in the table and on the
        // reopened screen. It has to be typed before a product is added, because adding saves the
        // mix and a mix without description is refused.
        QTest::keyClicks(detail.edtDescricao, QStringLiteral("desossa vaca"));
        QRadioButton* virtualAtExit = detail.RGFormaPesagem->Button(1);
        QTest::mouseClick(virtualAtExit, Qt::LeftButton, {}, QPoint(8, virtualAtExit->height() / 2));   // on its circle
        // The products are added out of order on purpose, here 1006 before 1005, so the sorted
        // lists read at the end show the screen's own ordering.
        addProduct(detail, detail.btnInserirProdutoOrigem, QStringLiteral("1006"));
        addProduct(detail, detail.btnInserirProdutoOrigem, QStringLiteral("1005"));
        showDerivedPage(detail);
        for (const char* code : {"2014", "2012", "2013"})
            addProduct(detail, detail.btnInserirProdutoDerivado, QString::fromLatin1(code));
        // Products 18, 19 and 20 are the codes 2012, 2013 and 2014. Their shares 50 + 30.5 + 19.5
        // make exactly 100, which the save in a virtual mode requires.
        for (const auto& [product, percentage] : {std::pair{18.0, "50"}, {19.0, "30.5"}, {20.0, "19.5"}}) {
            goToProduct(detail, product);
            typePercentage(detail, QString::fromLatin1(percentage));
        }
        goToProduct(detail, 19);
        // Ticking the box posts the row while it has no model yet, and the model follows on the
        // next line. Both are done before the save, which would object if the current row lacked
        // its model.
        clickPalletise(detail);
        chooseInList(detail, detail.view_DerivadosDESCRICAO_MODELO_PALLET, QStringLiteral("PALLET EXPORTAÇÃO"));
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        closedBySaving = detail.ModalResult() != mrNone;
    });

    // Silence is required all the way, although the mix is virtual and its shares reach 100 only
    // with the last one typed: neither adding a product nor posting a share applies the sum rule.
    EXPECT_TRUE(texts(responder).isEmpty()) << texts(responder).join(u'\n').toStdString();
    EXPECT_TRUE(closedBySaving);
    // The key was given by the database, so the mix is found by its description; without a match
    // the test stops here rather than opening a wrong one.
    const Variant key = selectValue(QStringLiteral("SELECT ID_MIX_CORTE FROM VORTA_PCP.MIX_CORTE WHERE DESCRICAO = 'DESOSSA VACA'"));
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(selectValue(QStringLiteral("SELECT FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = %1")
                              .arg(key.toFloat())).toString(),
              QStringLiteral("V"));

    MixShown shown;
    editMix(key.toFloat(), [&](TF_MixCorteDetalhe& detail) {
        showDerivedPage(detail);
        uitest::keepScreenshot(&detail, QStringLiteral("detalhe_derivados_") + QString::fromLatin1(GetParam().name));
        shown = readMix(detail);
    });

    // The screen's own texts are Portuguese in every language; the base's are translated.
    EXPECT_EQ(shown.caption, QStringLiteral("Mix de Cortes Detalhes"));
    EXPECT_EQ(shown.originPage, QStringLiteral("Produtos Origem"));
    EXPECT_EQ(shown.derivedPage, QStringLiteral("Produtos Derivados"));
    EXPECT_EQ(shown.newButton, QString::fromUtf8(GetParam().newCaption));
    EXPECT_EQ(shown.description, QStringLiteral("DESOSSA VACA"));
    EXPECT_EQ(shown.mode, 1);
    EXPECT_EQ(shown.origin, (QStringList{QStringLiteral("1005"), QStringLiteral("1006")}));
    EXPECT_EQ(shown.derived, (QStringList{QStringLiteral("2012|50.00|-||Imprimir"),
                                          QStringLiteral("2013|30.50|x|PALLET EXPORTAÇÃO|Imprimir"),
                                          QStringLiteral("2014|19.50|-||Imprimir")}));
    EXPECT_EQ(shown.footer, QStringLiteral("100.00"));
}

INSTANTIATE_TEST_SUITE_P(Languages, NewMixInEveryLanguage,
                         ::testing::Values(LanguageCase{"Portuguese", 1, "&Novo"}, LanguageCase{"Spanish", 2, "&Nuevo"},
                                           LanguageCase{"English", 3, "&New"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// --- two workstations on one mix -------------------------------------------------------------------

namespace {

// Compared as the beginning of the error dialog's text, so the dialog may add details after it.
const QString RecordGone = QStringLiteral("O registro foi alterado ou excluído por outro usuário.");
// Also compared as a beginning, which is why it carries no closing punctuation.
const QString RecordLocked = QStringLiteral("O registro está bloqueado por outro usuário");

// What another workstation did to mix 50 (virtual, products 7 and 8 at 50 %
// each) while this screen had it open, what the user then did, and what
// the user is told and the tables hold.
struct TwoWritersCase {
    const char* name;
    QStringList elsewhere;          // the other workstation's statements, committed
    double typedInto;               // product whose share the user types, 0 for none
    // Several shares typed in turn go into the same row; an empty list types nothing, even when a
    // product is named.
    QStringList typed;              // the shares typed there, one after the other
    // Tells the test to prepare the dialog's reader in time; an unexpected or missing dialog then
    // shows up as a wrong count.
    bool errorOnTyping;             // the error dialog opens when the share is written
    bool errorOnSaving;             // ... when "&Grava" is clicked
    QStringList warnings;
    // Has to be written in ascending order of product, because storedShares sorts its result that
    // way.
    std::vector<std::pair<double, double>> stored;   // product and share, by product
};

void PrintTo(const TwoWritersCase& c, std::ostream* os) { *os << c.name; }

class TwoWorkstations : public MixCorteDetalheTest, public ::testing::WithParamInterface<TwoWritersCase> {
protected:
    void SetUp() override
    {
        MixCorteDetalheTest::SetUp();
        // Opened after the base SetUp, since the host provides it. It is a separate connection, so
        // its changes reach the screen only through the database.
        other = host->otherWorkstation();
    }

    static std::vector<std::pair<double, double>> storedShares()
    {
        std::vector<std::pair<double, double>> shares;
        for (const Row& row : derivedRows(TestMix)) shares.emplace_back(row[1].toFloat(), row[3].toFloat());
        // derivedRows sorts by key, and a row added elsewhere may have any key; sorting the pairs
        // by product makes the result independent of that.
        std::sort(shares.begin(), shares.end());
        return shares;
    }

    std::unique_ptr<vdb::Connection> other;
};

// The screen works on rows it read earlier, while its rules have to judge what the table holds
// now. The test makes both differ, then saves and compares messages, error dialogs and the stored
// shares.
TEST_P(TwoWorkstations, TheRulesJudgeTheMixAsStoredAndNothingIsLostWithoutAWord)
{
    const TwoWritersCase& c = GetParam();
    writeMix(QStringLiteral("V"), {{7, 50.0}, {8, 50.0}});
    MessageResponder responder;
    moduletest::ErrorDialogSeen seen;
    int errorsExpected = 0;
    bool stillOpen = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        // Run inside the step, so the screen has already read the mix when the other workstation
        // changes it. Done earlier, the screen would simply open on the new data.
        for (const QString& sql : c.elsewhere) other->execute(sql, {});
        clickDerivedTab(detail);
        if (c.typedInto > 0) {
            if (c.errorOnTyping) {
                // The reader has to be prepared before the action that fails: the error dialog is
                // modal, and the typing would not return until someone had closed it.
                moduletest::readModalErrorDialog(seen);
                ++errorsExpected;
            }
            clickDerivedRow(detail, c.typedInto);
            for (const QString& share : c.typed) typePercentage(detail, share);
        }
        if (c.errorOnSaving) {
            moduletest::readModalErrorDialog(seen);
            ++errorsExpected;
        }
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        stillOpen = detail.ModalResult() == mrNone;
    });

    EXPECT_EQ(seen.times, errorsExpected);
    if (errorsExpected > 0) {
        EXPECT_TRUE(seen.text.startsWith(RecordGone)) << seen.text.toStdString();
    }
    EXPECT_EQ(texts(responder), c.warnings);
    // Both a warning and an error dialog on saving have to leave the screen open. An error while
    // typing is not enough by itself, as it concerns the row and not the save.
    EXPECT_EQ(stillOpen, !c.warnings.isEmpty() || c.errorOnSaving);
    EXPECT_EQ(storedShares(), c.stored);
}

// With the row of 20 added elsewhere the table makes 120, so the save is refused although the
// screen still shows 100. After product 8 is removed, typing into it fails and the remaining 50 is
// refused as well. Deleting the mix takes its derived rows along, so nothing is stored. Shares
// changed to 60 and 40 still make 100 and are saved as found.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoWorkstations,
    ::testing::Values(
        // This screen read 50 + 50 = 100; the table holds 50 + 50 + 20.
        TwoWritersCase{"a_line_added_elsewhere",
                       {"INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO (ID_MIX_CORTE_DERIVADO, ID_MIX_CORTE, "
                        "SEQUENCIAL_PRODUTO, REUTILIZA_ETIQUETA, PERCENTUAL_PESO_ENTRADA, PALETIZAR) "
                        "VALUES (990, 50, 9, 0, 20, 0)"},
                       0, {}, false, false, {SumWarning}, {{7, 50.0}, {8, 50.0}, {9, 20.0}}},
        TwoWritersCase{"share_typed_into_a_row_removed_elsewhere",
                       {"DELETE VORTA_PCP.MIX_CORTE_DERIVADO WHERE SEQUENCIAL_PRODUTO = 8"}, 8, {"60"}, true, false,
                       {SumWarning}, {{7, 50.0}}},
        TwoWritersCase{"share_typed_into_a_mix_deleted_elsewhere",
                       {"DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 50"}, 7, {"60"}, true, true, {}, {}},
        TwoWritersCase{"mix_saved_after_it_was_deleted_elsewhere",
                       {"DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 50"}, 0, {}, false, true, {}, {}},
        TwoWritersCase{"shares_changed_elsewhere_still_make_100",
                       {"UPDATE VORTA_PCP.MIX_CORTE_DERIVADO SET PERCENTUAL_PESO_ENTRADA = 60 WHERE SEQUENCIAL_PRODUTO = 7",
                        "UPDATE VORTA_PCP.MIX_CORTE_DERIVADO SET PERCENTUAL_PESO_ENTRADA = 40 WHERE SEQUENCIAL_PRODUTO = 8"},
                       0, {}, false, false, {}, {{7, 60.0}, {8, 40.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Renaming a mix that another workstation deleted is an error the user
// reads, not a screen closed as if it were saved.
TEST_F(MixCorteDetalheTest, ARenamedMixDeletedElsewhereIsNotSavedAsIfItWere)
{
    // Mode "B" without rows breaks no rule, so the deletion by the other workstation is the only
    // thing that can stop the save.
    writeMix(QStringLiteral("B"), {});
    auto other = host->otherWorkstation();
    moduletest::ErrorDialogSeen seen;
    bool stillOpen = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        other->execute(QStringLiteral("DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 50"), {});
        typeAtEndOfDescription(detail, QStringLiteral(" RENOMEADO"));
        // Prepared after the typing and directly before the click, since the save is the step
        // expected to open the dialog.
        moduletest::readModalErrorDialog(seen);
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        stillOpen = detail.ModalResult() == mrNone;
    });

    EXPECT_EQ(seen.times, 1);
    EXPECT_TRUE(seen.text.startsWith(RecordGone)) << seen.text.toStdString();
    EXPECT_TRUE(stillOpen);
    // Empty because there is no such row any more: the save must not have brought the deleted mix
    // back under its new name.
    EXPECT_TRUE(storedName(TestMix).isEmpty());
}

// A save that cannot take the lock another workstation holds on the mix
// waits the busy time, then fails with a worded message, rolled back; once
// the other workstation is done, the same click saves.
TEST_F(MixCorteDetalheTest, ASaveThatCannotGetTheLockIsRefusedWordedAndCanBeRepeated)
{
    writeMix(QStringLiteral("B"), {});
    auto other = host->otherWorkstation();
    moduletest::ErrorDialogSeen seen;
    bool savedAfterwards = false;

    editMix(TestMix, [&](TF_MixCorteDetalhe& detail) {
        // Typed before the lock is taken, so the change is already waiting on the screen when the
        // save meets the lock.
        typeAtEndOfDescription(detail, QStringLiteral(" RENOMEADO"));
        other->startTransaction();
        // The update stays uncommitted, and that is what holds the lock on the mix. Its text 'EM
        // USO' must never be seen by anyone else, as it is rolled back further down.
        other->execute(QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE SET DESCRICAO = 'EM USO' WHERE ID_MIX_CORTE = :ID"),
                       {{QStringLiteral("ID"), TestMix}});
        moduletest::readModalErrorDialog(seen);
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        // Read while the other transaction is still open: neither the refused name nor the
        // uncommitted one may be visible.
        EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX DE TESTE"));
        // Releases the lock and drops 'EM USO', so the second click meets the same row as at the
        // beginning. The typed name must have survived the refusal, because it is not typed again.
        other->rollback();
        QTest::mouseClick(detail.B_Grava, Qt::LeftButton);
        savedAfterwards = detail.ModalResult() != mrNone;
    });

    // One dialog for two clicks: the first save failed with a message and the second went through
    // without one.
    EXPECT_EQ(seen.times, 1);
    EXPECT_TRUE(seen.text.startsWith(RecordLocked)) << seen.text.toStdString();
    EXPECT_TRUE(savedAfterwards);
    EXPECT_EQ(storedName(TestMix), QStringLiteral("MIX DE TESTE RENOMEADO"));
}

// --- a mix left breaking its rules ------------------------------------------------------------------

// A workstation that stopped between two lines of a mix leaves it breaking
// its rules: whoever opens it to edit is told at once, as saving would.
struct StoredRulesCase {
    const char* name;
    const char* mode;
    std::vector<Derived> rows;
    // Compared with what was shown before the step began; an empty list means the mix opens
    // without a word.
    QStringList warnings;
};

void PrintTo(const StoredRulesCase& c, std::ostream* os) { *os << c.name; }

class OpeningAMixThatBreaksItsRules : public MixCorteDetalheTest,
                                      public ::testing::WithParamInterface<StoredRulesCase> {};

// The step touches nothing and only copies the messages, so they can come from the opening alone.
// The copy is taken inside the step so that whatever leaving the screen might show is not counted.
TEST_P(OpeningAMixThatBreaksItsRules, WarnsAtOnceAsSavingWould)
{
    const StoredRulesCase& c = GetParam();
    writeMix(QString::fromLatin1(c.mode), c.rows);
    MessageResponder responder;
    QStringList shownAtOpening;

    editMix(TestMix, [&](TF_MixCorteDetalhe&) { shownAtOpening = texts(responder); });

    EXPECT_EQ(shownAtOpening, c.warnings);
}

// A virtual mix with no lines has a sum of 0 and is reported like one with 50 + 40 = 90. The
// pallet case is reported because the list stands on its first line after opening, and that line,
// product 7, lacks its model. In mode "B" a single share of 10 opens silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningAMixThatBreaksItsRules,
    ::testing::Values(StoredRulesCase{"virtual_shares_short_of_100", "V", {{7, 50.0}, {8, 40.0}}, {SumWarning}},
                      StoredRulesCase{"virtual_without_lines", "T", {}, {SumWarning}},
                      StoredRulesCase{"first_line_palletised_without_model", "V", {{7, 40.0, 0, 1}, {8, 60.0}},
                                      {PalletWarning}},
                      StoredRulesCase{"virtual_shares_making_100", "V", {{7, 50.0}, {8, 50.0}}, {}},
                      StoredRulesCase{"scale_with_any_shares", "B", {{7, 10.0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
