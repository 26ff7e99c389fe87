/*
 * Drives the product search dialog F_PesquisaGlobal5 through its widgets against the test database
 * and checks both what the user would see and what Open() returns. A test queues its clicks and
 * key presses with drive() and then calls open(), which blocks until the dialog closes; the queued
 * actions run inside that call. When they finish, the state of form and query is copied into a
 * DialogSeen, and the assertions follow once open() has returned. The dialog is one global object
 * that keeps its text and case mode from call to call, so the order of two calls within a test
 * matters.
 */
#include "SearchTestSupport.h"

#include "QuerySupport.h"

#include "errors/U_Erro.h"
#include "framework/C_PesquisaGlobal5.h"
#include "mixcorte/MixCorteModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QtTest/QTest>
#include <algorithm>

namespace {

using namespace searchtest;
using moduletest::ErrorDialogSeen;
using moduletest::readModalErrorDialog;
using vdb::Variant;

// Operators by their place in the dialog's list.
enum Operador { Iniciado = 1, Finalizado = 2, Contendo = 3, Igual = 4 };

// Columns of the product search: 1 "Sequencial", 2 "Código", 3 "Descrição".
constexpr int Sequencial = 1;
constexpr int Descricao = 3;

// A key no mix has: the derived-product search lists every product.
const QString everyProduct = mixcorte::derivedProductSearchSql(0);

// Adds four products whose descriptions hold a quote, comment marks or a semicolon: characters
// that would break the statement if the typed text were pasted in unescaped. The base class has to
// be set up first, since the inserts need its database.
class PesquisaGlobal5Test : public moduletest::AttachedModuleTest {
protected:
    void SetUp() override
    {
        AttachedModuleTest::SetUp();
        addProduct(101, QStringLiteral("9001"), QStringLiteral("PEÇA D'OURO"));
        addProduct(102, QStringLiteral("9002"), QStringLiteral("CORTE -- ESPECIAL"));
        addProduct(103, QStringLiteral("9003"), QStringLiteral("CORTE /* A */ B"));
        addProduct(104, QStringLiteral("9004"), QStringLiteral("LOTE; FINAL"));
    }

    TF_PesquisaGlobal5* dialog() const { return F_PesquisaGlobal5; }

    // Blocks until the dialog closes, then returns the "Sequencial" of the confirmed row, or a
    // null Variant after a cancel or when there was no row. Whatever the dialog is to do must be
    // queued with drive() beforehand.
    Variant open(int defaultField = Descricao, int defaultOperator = Contendo, pgStyle style = pgWordSearch,
                 const QString& orderField = {}, const QString& sql = everyProduct)
    {
        return dialog()->Open(sql, Sequencial, defaultField, defaultOperator, style, orderField);
    }

    // Nothing runs here yet: act and the look that follows it run inside open() and write through
    // references. seen and the locals that act captures must therefore outlive that call. closing
    // is the modal result given to a dialog that act left open; with mrCancel, open() then returns
    // null.
    void drive(std::function<void()> act, DialogSeen& seen, int closing = mrCancel)
    {
        driveDialog(dialog(), dialog()->Query, std::move(act), seen, closing);
    }
};

// --- the search ------------------------------------------------------------------------------

enum class Outcome { OneHit, Several, None };

// rows is compared only for Several, and sequencial is not compared for None, hence the zeros
// there.
struct SearchCase {
    const char* name;
    QString typed;
    int operador;
    TRadioButton* TF_PesquisaGlobal5::*caseMode;
    Outcome outcome;
    int sequencial;   // the only row, or the first of several
    int rows;         // rows left in the grid (Several)
};

class Search5 : public PesquisaGlobal5Test, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search5, EnterInTheSearchBoxFindsWhatTheValueSaysAndNothingElse)
{
    const SearchCase& c = GetParam();
    // Counted before and after, so that a DELETE smuggled in through the typed text would show
    // even if the search itself looked right.
    const int productsBefore = productCount();
    DialogSeen seen;
    drive([&] {
        (dialog()->*c.caseMode)->Click();
        typeInto(dialog()->Word_Search, c.typed);
        press(dialog()->Word_Search, Qt::Key_Return);
    }, seen);

    const Variant result = open(Descricao, c.operador);

    // A single hit confirms itself, so the result is that row. In the other outcomes the driver
    // cancels the open dialog and the result is null. The focus tells these two apart: it is in
    // the box after several hits and in the grid after none.
    switch (c.outcome) {
    case Outcome::OneHit:
        EXPECT_FALSE(seen.stayedOpen);
        EXPECT_EQ(result, Variant(c.sequencial));
        break;
    case Outcome::Several:
        EXPECT_TRUE(seen.stayedOpen);
        EXPECT_EQ(seen.rows, c.rows);
        EXPECT_EQ(seen.current, Variant(c.sequencial)) << "the first row is current";
        EXPECT_EQ(seen.focus, QStringLiteral("Word_Search")) << "the command ended with the search";
        EXPECT_TRUE(result.isNull());
        break;
    case Outcome::None:
        EXPECT_TRUE(seen.stayedOpen);
        EXPECT_EQ(seen.rows, 0);
        EXPECT_EQ(seen.focus, QStringLiteral("DBGrid1"));
        EXPECT_TRUE(result.isNull());
        break;
    }
    EXPECT_EQ(productCount(), productsBefore);
    EXPECT_FALSE(dialog()->Query->Active()) << "the query is closed between calls";
}

const auto upper = &TF_PesquisaGlobal5::RadioMaiuscula;
const auto lower = &TF_PesquisaGlobal5::RadioMinuscula;
const auto exact = &TF_PesquisaGlobal5::RadioIdentico;

// Traced for "picanha" in upper mode with Contendo: the condition is Upper("Descrição") LIKE
// '%PICANHA%', only product 7 matches, and the dialog closes with 7. The accented cases belong
// together: exact "FILÉ" and lower "filé" both find three products, the first being 9, while upper
// mode finds none for "filé", because its é stays small and the descriptions hold É.
INSTANTIATE_TEST_SUITE_P(
    Cases, Search5,
    ::testing::Values(
        SearchCase{"OneHitClosesWithThatRow", "picanha", Contendo, upper, Outcome::OneHit, 7, 1},
        SearchCase{"BlanksAroundTheValueAreIgnored", "  picanha  ", Contendo, upper, Outcome::OneHit, 7, 1},
        SearchCase{"EqualsOperator", "PICANHA", Igual, exact, Outcome::OneHit, 7, 1},
        SearchCase{"Finalizado", "traseiro", Finalizado, upper, Outcome::OneHit, 17, 1},
        SearchCase{"SeveralStayOpenOnTheFirst", "frald", Iniciado, upper, Outcome::Several, 10, 2},
        SearchCase{"NoneLeavesAnEmptyGrid", "zzz", Contendo, upper, Outcome::None, 0, 0},
        SearchCase{"UpperModeKeepsAccentedLowerCase", "filé", Contendo, upper, Outcome::None, 0, 0},
        SearchCase{"ExactModeComparesAsTyped", "FILÉ", Contendo, exact, Outcome::Several, 9, 3},
        SearchCase{"LowerModeLowersTheColumn", "filé", Contendo, lower, Outcome::Several, 9, 3},
        SearchCase{"QuoteInTheValue", "d'ouro", Contendo, upper, Outcome::OneHit, 101, 1},
        SearchCase{"CommentDashesInTheValue", "-- esp", Contendo, upper, Outcome::OneHit, 102, 1},
        SearchCase{"CommentBlockInTheValue", "/* A */", Contendo, exact, Outcome::OneHit, 103, 1},
        SearchCase{"SemicolonInTheValue", "; final", Contendo, upper, Outcome::OneHit, 104, 1},
        SearchCase{"StatementInjectionStaysALiteral", "'; DELETE FROM VORTA_VEN.PRODUTO; --", Contendo, upper,
                   Outcome::None, 0, 0},
        SearchCase{"AlwaysTrueInjectionStaysALiteral", "x' OR '1'='1", Igual, exact, Outcome::None, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs once the engine refuses a number compared with text (ORA-01722), as
// the host's database does; until then the comparison finds nothing.
TEST_F(PesquisaGlobal5Test, NumericColumnSearchedWithTextShowsTheDatabaseErrorAndStaysOpen)
{
    MessageResponder responder;
    DialogSeen seen;
    ErrorDialogSeen error;
    drive([&] {
        dialog()->RadioIdentico->Click();
        typeInto(dialog()->Word_Search, QStringLiteral("abc"));
        press(dialog()->Word_Search, Qt::Key_Return);
    }, seen);
    // Queued after the dialog's own actions because the error box opens second, while act is still
    // inside its Enter key press.
    readModalErrorDialog(error);

    const Variant result = open(Sequencial, Igual);

    EXPECT_EQ(error.times, 1);
    EXPECT_TRUE(F_Erro->MensagemTecnica().contains(QStringLiteral("ORA-01722"))) << F_Erro->MensagemTecnica().toStdString();
    EXPECT_TRUE(seen.stayedOpen);
    // A failed search may leave the query closed, which look() reports as -1, or open without
    // rows, which is 0.
    EXPECT_LE(seen.rows, 0) << "the grid is empty";
    // On a string list, contains() compares whole lines, so the trailing blank is part of what is
    // expected.
    EXPECT_TRUE(seen.statement.contains(QStringLiteral("WHERE \"Sequencial\" = 'abc' ")));
    EXPECT_EQ(Screen().Cursor(), crDefault);
    EXPECT_TRUE(result.isNull());
}

// The search button is disabled while the box is empty, and looks it: its
// navy caption is greyed then. Each button shows the picture of its command.
TEST_F(PesquisaGlobal5Test, TheSearchButtonLooksDisabledWhileTheBoxIsEmpty)
{
    struct Look {
        bool enabled = false;
        bool navy = false;
    };
    Look empty, typed;
    QStringList pictures;
    DialogSeen seen;
    drive([&] {
        TSpeedButton* search = dialog()->B_Localiza;
        typeInto(dialog()->Word_Search, QString());
        empty = {search->Enabled(), uitest::paintsNavy(search)};
        typeInto(dialog()->Word_Search, QStringLiteral("PICANHA"));
        typed = {search->Enabled(), uitest::paintsNavy(search)};
        uitest::keepScreenshot(dialog(), QStringLiteral("pesquisa_botoes"));
        for (const TSpeedButton* button : {dialog()->B_OK, dialog()->B_Cancela, search})
            pictures << button->icon().name();
    }, seen);

    open();

    EXPECT_FALSE(empty.enabled);
    EXPECT_FALSE(empty.navy);
    EXPECT_TRUE(typed.enabled);
    EXPECT_TRUE(typed.navy);
    EXPECT_EQ(pictures, (QStringList{QStringLiteral("dialog-ok"), QStringLiteral("dialog-cancel"), QStringLiteral("edit-find")}));
}

// The disabled button does not block the keys. An empty value gives LIKE '%%', which matches every
// description that is not null, so the grid lists all products.
TEST_F(PesquisaGlobal5Test, EmptyBoxDisablesTheButtonButEnterAndF3StillSearchEveryRow)
{
    DialogSeen afterEnter;
    DialogSeen afterF3;
    // Starts true so that the test fails if the queued actions never run.
    bool buttonEnabled = true;
    drive([&] {
        dialog()->Word_Search->SetText(QString());
        buttonEnabled = dialog()->B_Localiza->Enabled();
        press(dialog()->Word_Search, Qt::Key_Return);
        // driveDialog() looks only once, after act has ended, so the state between the two
        // searches has to be captured here.
        afterEnter = look(dialog(), dialog()->Query);
        dialog()->DBGrid1->setFocus();
        press(dialog()->DBGrid1, Qt::Key_F3);
        afterF3 = look(dialog(), dialog()->Query);
    }, afterF3);

    open();

    EXPECT_FALSE(buttonEnabled);
    EXPECT_EQ(afterEnter.rows, productCount());
    EXPECT_TRUE(afterEnter.statement.contains(QStringLiteral("WHERE Upper(\"Descrição\") LIKE '%%' ")));
    EXPECT_EQ(afterF3.rows, productCount());
}

// The empty grid is confirmed, not cancelled. With no current row there is nothing to return, and
// Open() gives the same null as a cancel.
TEST_F(PesquisaGlobal5Test, ConfirmingAnEmptyGridReturnsNull)
{
    DialogSeen seen;
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("zzz"));
        press(dialog()->Word_Search, Qt::Key_Return);
        dialog()->B_OK->click();
    }, seen);

    EXPECT_TRUE(open().isNull());
    // Tells the OK click from the driver's own cancel, which also yields null. It can be checked
    // only after open() has filled seen.
    EXPECT_FALSE(seen.stayedOpen);
}

// --- keys by focus --------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    // A function instead of a widget: the case can be listed without a dialog, and the widget is
    // looked up once the dialog is open.
    QWidget* (*focus)(TF_PesquisaGlobal5*);
    Qt::Key key;
    QString boxText;
    bool closes;
    Variant result;
};

class Keys5 : public PesquisaGlobal5Test, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys5, DoWhatTheNearestMenuSays)
{
    const KeyCase& c = GetParam();
    DialogSeen seen;
    drive([&] {
        // Setting the text directly leaves the focus alone. The focus is chosen in the next step,
        // because it decides what the key does.
        dialog()->Word_Search->SetText(c.boxText);
        QWidget* target = c.focus(dialog());
        target->setFocus();
        press(target, c.key);
    }, seen);

    const Variant result = open();

    EXPECT_EQ(!seen.stayedOpen, c.closes);
    EXPECT_EQ(result, c.result);
}

QWidget* grid(TF_PesquisaGlobal5* d) { return d->DBGrid1; }
QWidget* columnList(TF_PesquisaGlobal5* d) { return d->ComboBox1; }
QWidget* exactMode(TF_PesquisaGlobal5* d) { return d->RadioIdentico; }
QWidget* searchBox(TF_PesquisaGlobal5* d) { return d->Word_Search; }

// The results tell the commands apart. With an empty box, Enter gives 1 only if it confirms, since
// a search for nothing would list all products and stay open. "picanha" has the single hit 7, so a
// search closes the dialog with 7, while Esc with the same text must return null.
INSTANTIATE_TEST_SUITE_P(
    Focus, Keys5,
    ::testing::Values(
        // Enter confirms the current row (the first, product 1) anywhere but in the search box.
        KeyCase{"EnterInTheGridConfirms", grid, Qt::Key_Return, "", true, Variant(1)},
        KeyCase{"EnterInTheColumnListConfirms", columnList, Qt::Key_Return, "", true,
                Variant(1)},
        KeyCase{"EnterOnACaseModeConfirms", exactMode, Qt::Key_Return, "", true,
                Variant(1)},
        KeyCase{"EnterInTheBoxSearches", searchBox, Qt::Key_Return, "picanha", true,
                Variant(7)},
        KeyCase{"F3InTheGridSearches", grid, Qt::Key_F3, "picanha", true, Variant(7)},
        KeyCase{"F3InTheBoxSearches", searchBox, Qt::Key_F3, "picanha", true,
                Variant(7)},
        KeyCase{"EscInTheBoxCancels", searchBox, Qt::Key_Escape, "picanha", true,
                Variant()},
        KeyCase{"EscInTheGridCancels", grid, Qt::Key_Escape, "", true, Variant()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal5Test, SingleStyleHidesTheSearchAndF3DoesNothing)
{
    DialogSeen before;
    DialogSeen after;
    bool panelShown = true;
    bool buttonShown = true;
    drive([&] {
        panelShown = !dialog()->Panel1->isHidden();
        buttonShown = dialog()->B_Localiza->Visible();
        before = look(dialog(), dialog()->Query);
        press(dialog()->DBGrid1, Qt::Key_F3);
        after = look(dialog(), dialog()->Query);
        // Enter closes the dialog with the first row; left open, it would be cancelled and return
        // null. The driver's look then overwrites after, so the statement compared below is the
        // one following both keys.
        press(dialog()->DBGrid1, Qt::Key_Return);
    }, after);

    const Variant result = open(Descricao, Contendo, pgSingle);

    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(buttonShown);
    EXPECT_EQ(before.focus, QStringLiteral("DBGrid1"));
    EXPECT_EQ(after.statement, before.statement) << "F3 ran no search";
    EXPECT_EQ(result, Variant(1));
}

// --- what a call leaves for the next one -------------------------------------------------------

TEST_F(PesquisaGlobal5Test, TheNextCallStartsFromTheTextAndCaseModeLeftAndSelectsTheText)
{
    DialogSeen first;
    // The text is typed but not searched, and the call ends in a cancel: box and case mode are
    // kept even so.
    drive([&] {
        dialog()->RadioIdentico->Click();
        typeInto(dialog()->Word_Search, QStringLiteral("BOI"));
    }, first);
    open();

    DialogSeen second;
    QString selected;
    bool exactChecked = false;
    bool buttonEnabled = false;
    drive([&] {
        // Read before any key is sent, since typing would replace the selection.
        selected = dialog()->Word_Search->selectedText();
        exactChecked = dialog()->RadioIdentico->Checked();
        buttonEnabled = dialog()->B_Localiza->Enabled();
    }, second);
    open();

    EXPECT_EQ(second.focus, QStringLiteral("Word_Search"));
    EXPECT_EQ(selected, QStringLiteral("BOI")) << "typing replaces the previous value";
    EXPECT_TRUE(exactChecked);
    EXPECT_TRUE(buttonEnabled);
    // These match the defaults that open() passes, field 3 and operator 3. They can still be read
    // here because the dialog object lives on after closing.
    EXPECT_EQ(dialog()->ComboBox1->Text(), QStringLiteral("Descrição"));
    EXPECT_EQ(dialog()->ComboBox2->Text(), QStringLiteral("Contendo"));
}

// --- ROWID and the preselected column ------------------------------------------------------------

struct RowidCase {
    const char* name;
    int defaultField;
    QString selected;
    int errorsShown;   // a search without a column names an empty column and fails
};

class Rowid5 : public PesquisaGlobal5Test, public ::testing::WithParamInterface<RowidCase> {};

TEST_P(Rowid5, IsNeitherShownNorOfferedAndDefaultFieldCountsIt)
{
    // Column 1 is ROWID, 2 is "Sequencial" and 3 is "Descrição". Default field 3 therefore selects
    // "Descrição", although it is only the second entry in the list, and default field 1 selects
    // nothing.
    const QString sql = QStringLiteral("SELECT ROWID, P.SEQUENCIAL_PRODUTO \"Sequencial\", P.DESCRICAO \"Descrição\" "
                                       "FROM VORTA_VEN.PRODUTO P");
    DialogSeen seen;
    QStringList entries;
    QString selected;
    // Gives one flag for each ROWID column in the grid. Comparing with {false} demands that the
    // column is there and hidden; an empty vector would mean that it is missing, and fails too.
    const auto rowidColumnsShown = [this] {
        std::vector<bool> shown;
        for (int i = 0; i < dialog()->DBGrid1->ColumnCount(); ++i)
            if (dialog()->DBGrid1->Columns(i)->FieldName().toUpper() == QStringLiteral("ROWID"))
                shown.push_back(!dialog()->DBGrid1->isColumnHidden(i));
        return shown;
    };
    std::vector<bool> atOpen;
    std::vector<bool> afterSearch;
    MessageResponder responder;
    ErrorDialogSeen error;
    drive([&] {
        entries = dialog()->ComboBox1->ItemsList();
        selected = dialog()->ComboBox1->Text();
        atOpen = rowidColumnsShown();
        typeInto(dialog()->Word_Search, QStringLiteral("BOI"));
        press(dialog()->Word_Search, Qt::Key_F3);
        afterSearch = rowidColumnsShown();
    }, seen);
    if (GetParam().errorsShown > 0) readModalErrorDialog(error);

    // Called directly because the result column is 2 here; open() would pass 1, which is ROWID in
    // this statement.
    dialog()->Open(sql, 2, GetParam().defaultField, Contendo, pgWordSearch, QString());

    EXPECT_EQ(entries, (QStringList{QStringLiteral("Sequencial"), QStringLiteral("Descrição")}));
    EXPECT_EQ(selected, GetParam().selected);
    EXPECT_EQ(error.times, GetParam().errorsShown);
    EXPECT_EQ(atOpen, std::vector<bool>{false});
    if (GetParam().errorsShown == 0) {
        EXPECT_EQ(afterSearch, std::vector<bool>{false}) << "hidden again when the search reopened the query";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Rowid5,
                         ::testing::Values(RowidCase{"DefaultFieldOnRowidSelectsNone", 1, QString(), 1},
                                           RowidCase{"DefaultFieldBehindRowidSelectsItsColumn", 3, "Descrição", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- title clicks ----------------------------------------------------------------------------------

TEST_F(PesquisaGlobal5Test, TitleClickKeepsTheSearchAndSearchKeepsTheOrder)
{
    DialogSeen seen;
    std::vector<int> afterClick;
    std::vector<int> afterSearch;
    // Two searches around one title click: the click must change the order and keep the "boi"
    // condition, and the second search must change the condition and keep that order.
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("boi"));
        press(dialog()->Word_Search, Qt::Key_Return);
        clickTitle(dialog()->DBGrid1, QStringLiteral("Descrição"));
        afterClick = firstColumn(*dialog()->Query);
        typeInto(dialog()->Word_Search, QStringLiteral("traseiro"));
        press(dialog()->Word_Search, Qt::Key_Return);
        afterSearch = firstColumn(*dialog()->Query);
    }, seen);

    open();

    // BOI products by description: DIANTEIRO, PONTA DE AGULHA, TRASEIRO, TRASEIRO SERROTE.
    EXPECT_EQ(afterClick, (std::vector<int>{2, 3, 1, 4}));
    // TRASEIRO products by description: MÚSCULO TRASEIRO, QUARTO TRASEIRO VACA, TRASEIRO BOI, TRASEIRO SERROTE BOI.
    EXPECT_EQ(afterSearch, (std::vector<int>{17, 5, 1, 4}));
    EXPECT_EQ(seen.statement.last(), QStringLiteral("ORDER BY \"Descrição\""));
}

TEST_F(PesquisaGlobal5Test, TheFirstTitleClickReplacesTheInitialOrderAndStaysAscending)
{
    DialogSeen seen;
    std::vector<int> initial;
    std::vector<int> once;
    std::vector<int> twice;
    drive([&] {
        initial = firstColumn(*dialog()->Query);
        clickTitle(dialog()->DBGrid1, QStringLiteral("Sequencial"));
        once = firstColumn(*dialog()->Query);
        clickTitle(dialog()->DBGrid1, QStringLiteral("Sequencial"));
        twice = firstColumn(*dialog()->Query);
    }, seen);

    // The order field is passed with blanks around it. That product 19 comes first shows that it
    // takes effect all the same.
    open(Descricao, Contendo, pgWordSearch, QStringLiteral("  Descrição "));

    // front() on an empty vector is undefined, so the test stops here if no row was read.
    ASSERT_FALSE(initial.empty());
    EXPECT_EQ(initial.front(), 19) << "ACÉM comes first by description";
    EXPECT_TRUE(std::is_sorted(once.begin(), once.end()));
    EXPECT_EQ(twice, once);
    EXPECT_EQ(seen.statement.last(), QStringLiteral("ORDER BY \"Sequencial\""));
    EXPECT_EQ(seen.statement.filter(QRegularExpression(QStringLiteral("^ORDER BY "))).size(), 1)
        << "the initial order is gone";
}

} // namespace
