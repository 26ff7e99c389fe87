/*
 * Drives the browse screen through a descendant with two kinds of grid on one query and checks
 * button states, sorting, the filter command, keyboard handling and the remembered filter
 * criteria. Showing the form reads the permissions and opens the main query, so tests that need
 * other rights, rows or SQL at the first show set them up before that. Sorting and filtering work
 * by rewriting the marked parts of the query's statement, which the tests compare line by line.
 * Steps for the modal filter dialog are queued before the click that opens it, because that click
 * returns only when the dialog has closed.
 */
#include "FrameworkTestSupport.h"

#include "framework/C_EntryGrid5.h"
#include "framework/C_FiltroGlobal2.h"
#include "mixcorte/MixCorteModel.h"

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TDBGrid.h"
#include "TEdit.h"
#include "TcxGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest/QTest>
#include <optional>

namespace {

using uitest::showActive;

// A browse screen on the demo cut mixes with a plain data grid and a table
// view of the grid layer, both on DS_MainTable, and an edit box.
class TF_BrowseSample : public TF_EntryGrid5 {
public:
    explicit TF_BrowseSample(TComponentOwner* owner) : TF_EntryGrid5(owner)
    {
        edtBusca = new TEdit(this, QStringLiteral("edtBusca"));
        edtBusca->setGeometry(8, 48, 120, 21);
        edtOutro = new TEdit(this, QStringLiteral("edtOutro"));
        edtOutro->setGeometry(136, 48, 120, 21);
        grd_Mix = new TDBGrid(this, QStringLiteral("grd_Mix"));
        grd_Mix->setGeometry(8, 76, 600, 100);
        grd_Mix->SetDataSource(DS_MainTable);
        cxGrid = new TcxGrid(this, QStringLiteral("cxGrid"));
        cxGrid->setGeometry(8, 180, 600, 130);
        cxView = new TcxGridDBTableView(cxGrid, QStringLiteral("cxView"));
        cxView->DataController().SetDataSource(DS_MainTable);
        // A view is displayed only through a level of its grid, so without this the columns and
        // the header could not be clicked.
        cxGrid->CreateLevel(QStringLiteral("cxLevel"))->SetGridView(cxView);
        cxCodigo = cxView->CreateColumn(QStringLiteral("cxCodigo"));
        cxCodigo->SetFieldName(QStringLiteral("ID_MIX_CORTE"));
        cxDescricao = cxView->CreateColumn(QStringLiteral("cxDescricao"));
        cxDescricao->SetFieldName(QStringLiteral("DESCRICAO"));
        // The statement must be set before the form is shown, since showing it opens MainTable.
        MainTable->SetSQL(mixcorte::mixListSql());
        // Assigned after the base constructor has run. A menu item that had copied the button's
        // handler during construction would miss it.
        B_Novo->OnClick = [this](QObject*) { ++newClicks; };
    }

    TEdit* edtBusca;
    TEdit* edtOutro;
    TDBGrid* grd_Mix;
    TcxGrid* cxGrid;
    TcxGridDBTableView* cxView;
    TcxGridDBColumn* cxCodigo;
    TcxGridDBColumn* cxDescricao;
    int newClicks = 0;
};

class EntryGrid5Test : public frameworktest::ScreenTest {
protected:
    // Releases the form, which was created without an owner, before the base fixture takes down
    // what the screen runs on.
    void TearDown() override
    {
        if (form)
            form->Free();
        ScreenTest::TearDown();
    }

    void open()
    {
        form = CreateForm<TF_BrowseSample>(nullptr);
        showActive(form);
    }

    // The mixes go last, because rows in the other two tables may refer to them.
    void removeAllMixes() const
    {
        for (const char* table : {"MIX_CORTE_DERIVADO", "MIX_CORTE_ORIGEM", "MIX_CORTE"})
            exec(QStringLiteral("DELETE FROM VORTA_PCP.") + QLatin1String(table));
    }

    // Four states compared as one value, so the toolbar and the popup menu can be held against the
    // same expectation.
    struct Enabled {
        bool novo, altera, exclui, print;
        friend bool operator==(const Enabled&, const Enabled&) = default;
    };

    Enabled buttons() const
    {
        return {form->B_Novo->Enabled(), form->B_Altera->Enabled(), form->B_Exclui->Enabled(), form->B_Print->Enabled()};
    }

    // Listed in the same order as in buttons(), because the values are matched by position.
    Enabled menu() const
    {
        return {form->Novo1->Enabled(), form->Altera1->Enabled(), form->Exclui1->Enabled(), form->Imprime1->Enabled()};
    }

    TF_BrowseSample* form = nullptr;
};

struct PermissionCase {
    const char* name;
    // Text placed in the permission lookup, where "NULL" stands for the SQL null. Only "1" denies;
    // "0", "2" and null all permit.
    const char* noInsert;
    const char* noDelete;
    bool emptyList;
    bool novo, altera, exclui, print;
};

void PrintTo(const PermissionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ButtonStates : public EntryGrid5Test, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(ButtonStates, FollowPermissionsAndRows)
{
    const PermissionCase& c = GetParam();
    // Update is denied in every case. B_Altera still follows the rows alone, which shows that the
    // list does not look at this permission.
    setPermissions(QString::fromLatin1(c.noInsert), QStringLiteral("1"), QString::fromLatin1(c.noDelete));
    // Has to come before open(), as the button states are worked out from the rows the query
    // returns when the form is shown.
    if (c.emptyList)
        removeAllMixes();

    open();

    const Enabled expected{c.novo, c.altera, c.exclui, c.print};
    EXPECT_EQ(buttons(), expected);
    EXPECT_EQ(menu(), expected);
    // The update permission plays no part in the list.
    EXPECT_TRUE(form->NO_Update());
}

// Novo depends on the insert permission alone and stays enabled on an empty list. Altera and Print
// need a row, and Exclui needs both a row and the delete permission.
INSTANTIATE_TEST_SUITE_P(
    EntryGrid5, ButtonStates,
    ::testing::Values(PermissionCase{"all_permitted", "0", "0", false, true, true, true, true},
                      PermissionCase{"no_insert_1", "1", "0", false, false, true, true, true},
                      PermissionCase{"no_insert_2_is_permitted", "2", "0", false, true, true, true, true},
                      PermissionCase{"no_insert_null_is_permitted", "NULL", "0", false, true, true, true, true},
                      PermissionCase{"no_delete_1", "0", "1", false, true, true, false, true},
                      PermissionCase{"empty_list", "0", "0", true, true, false, false, false},
                      PermissionCase{"empty_list_no_insert", "1", "0", true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryGrid5Test, HiddenButtonKeepsItsStateAndItsMenuEntryCopiesIt)
{
    open();
    form->B_Exclui->SetVisible(false);
    form->B_Print->SetVisible(false);
    // Set by hand against what the rows would give, so the two hidden buttons start from different
    // states and both must survive the refresh.
    form->B_Print->SetEnabled(false);
    removeAllMixes();

    // Reopening the query makes the screen work out its button states again, this time with no
    // rows.
    form->MainTable->Close();
    form->MainTable->Open();   // empty now

    EXPECT_TRUE(form->B_Exclui->Enabled());   // hidden: kept enabled
    EXPECT_TRUE(form->Exclui1->Enabled());
    EXPECT_FALSE(form->B_Print->Enabled());   // hidden: kept disabled
    EXPECT_FALSE(form->Imprime1->Enabled());
    // The counter-check: this button is visible, so it does follow the empty list.
    EXPECT_FALSE(form->B_Altera->Enabled());
}

TEST_F(EntryGrid5Test, PermissionsAreReadAgainAtEveryShow)
{
    open();
    EXPECT_TRUE(form->B_Novo->Enabled());
    // The same form object is hidden and shown again, so a permission read only once at creation
    // would still leave both buttons enabled.
    form->Hide();
    setPermissions(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));

    showActive(form);

    EXPECT_FALSE(form->B_Novo->Enabled());
    EXPECT_FALSE(form->B_Exclui->Enabled());
}

TEST_F(EntryGrid5Test, FailingMainQueryLeavesTheScreenShownWithTheQueryClosed)
{
    std::vector<QString> failures;
    // Created without open(), because the exception handler and the bad statement must both be in
    // place before the first show.
    form = CreateForm<TF_BrowseSample>(nullptr);
    Application().OnException = [&](QObject*, const std::exception& e) { failures.push_back(QString::fromUtf8(e.what())); };
    form->MainTable->SetSQL(QStringLiteral("SELECT X FROM VORTA_PCP.NO_SUCH_TABLE"));

    showActive(form);

    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->MainTable->Active());
    // The error goes to the application handler once and does not escape from the show itself.
    EXPECT_EQ(failures.size(), 1u);
}

// --- title clicks ------------------------------------------------------------

TEST_F(EntryGrid5Test, TitleClickRewritesOnlyTheOrderingPart)
{
    open();
    const QStringList base = mixcorte::mixListSql();
    // Looks the column up again for each click, so no column pointer is held while the query is
    // closed and reopened.
    const auto column = [&](const char* field) { return form->grd_Mix->ColumnByFieldName(QString::fromLatin1(field)); };

    const QStringList byDescription{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""};
    const QStringList byWeighing{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"FORMA_PESAGEM\""};

    form->CliqueTitulo(column("DESCRICAO"));
    // The first click appends three lines to the plain statement. The second finds the marker and
    // exchanges the ordering line, so the total stays at base plus 3.
    EXPECT_EQ(form->MainTable->SQL(), base + byDescription);
    ASSERT_TRUE(form->MainTable->Active());
    EXPECT_EQ(form->MainTable->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("DESOSSA DIANTEIRO BOI"));

    form->CliqueTitulo(column("FORMA_PESAGEM"));
    EXPECT_EQ(form->MainTable->SQL(), base + byWeighing);
    EXPECT_EQ(form->MainTable->FieldByName(QStringLiteral("FORMA_PESAGEM"))->AsString(), QStringLiteral("B"));
    // The cursor must be back to the default after the reopening; the failing sort further down
    // checks the same for the error path.
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(EntryGrid5Test, TitleClickOnAFilteredStatementKeepsTheFilter)
{
    open();
    const QStringList filtered = mixcorte::mixListSql() + QStringList{"/* Clausula WHERE */", "WHERE \"ID_MIX_CORTE\" > 1",
                                                                      "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""};
    form->MainTable->SetSQL(filtered);
    form->MainTable->Open();

    form->CliqueTitulo(form->grd_Mix->ColumnByFieldName(QStringLiteral("ID_MIX_CORTE")));

    // Cuts the last two lines, the ordering marker and its clause. What is left, the filter
    // included, must come through the click unchanged.
    QStringList expected = filtered.mid(0, filtered.size() - 2);
    expected << "/* Clausula ORDER BY */" << "ORDER BY \"ID_MIX_CORTE\"";
    EXPECT_EQ(form->MainTable->SQL(), expected);
    // The condition ID_MIX_CORTE > 1 leaves mixes 2 and 3 of the three, so the filter is still in
    // force after sorting.
    EXPECT_EQ(form->MainTable->RecordCount(), 2);
}

TEST_F(EntryGrid5Test, FailedSortLeavesTheStatementAndTheDefaultCursor)
{
    open();
    // A field name with a quote in it that no table column has, so the statement can be built but
    // not opened.
    form->grd_Mix->Columns(1)->SetFieldName(QStringLiteral("NO\"SUCH"));
    EXPECT_THROW(form->CliqueTitulo(form->grd_Mix->Columns(1)), std::exception);

    // The inner quote is doubled, which keeps the name one quoted identifier: NO"SUCH becomes
    // "NO""SUCH". The new statement stays in place although opening it failed.
    EXPECT_EQ(form->MainTable->SQL().last(), QStringLiteral("ORDER BY \"NO\"\"SUCH\""));
    EXPECT_FALSE(form->MainTable->Active());
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

struct HeaderClickCase {
    const char* name;
    // The order the focused column has before the click; direction is the one the statement must
    // ask for afterwards.
    TcxDataSortOrder order;
    const char* direction;
};

void PrintTo(const HeaderClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderClick : public EntryGrid5Test, public ::testing::WithParamInterface<HeaderClickCase> {};

// The field and the direction come from the view's focused column, not from
// the clicked one.
TEST_P(HeaderClick, SortsByTheFocusedColumnTurningItsOrder)
{
    open();
    // The focus is on the description while the click below names the code column, so the two
    // possible sources of the field name give different statements.
    form->cxView->Controller().SetFocusedColumn(form->cxDescricao);
    form->cxDescricao->SetSortOrder(GetParam().order);

    form->CliqueTituloCxGrid(form->cxView, form->cxCodigo);

    EXPECT_EQ(form->MainTable->SQL().last(), QStringLiteral("ORDER BY \"DESCRICAO\" ") + GetParam().direction);
    // Two marker lines and one ordering line on top of the plain statement.
    EXPECT_EQ(form->MainTable->SQL().size(), mixcorte::mixListSql().size() + 3);
    EXPECT_TRUE(form->MainTable->Active());
}

// Ascending is the only order that turns into DESC. An unsorted column and a descending one both
// lead to ASC.
INSTANTIATE_TEST_SUITE_P(EntryGrid5, HeaderClick,
                         ::testing::Values(HeaderClickCase{"ascending_gives_desc", soAscending, "DESC"},
                                           HeaderClickCase{"unsorted_gives_asc", soNone, "ASC"},
                                           HeaderClickCase{"descending_gives_asc", soDescending, "ASC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryGrid5Test, HeaderClickBoundToTheViewSortsTheQuery)
{
    open();
    // The sample form does not bind this event, so the test does it to send a real mouse click
    // through the same method.
    form->cxView->OnColumnHeaderClick = [this](TcxGridTableView* view, TcxGridColumn* column) {
        form->CliqueTituloCxGrid(view, column);
    };
    form->cxView->Controller().SetFocusedColumn(form->cxDescricao);
    QHeaderView* header = form->cxView->horizontalHeader();

    // Section 1 is the description column, the second one created. The click lands 5 pixels inside
    // its left edge and goes to the viewport, because that is the widget that receives a header's
    // mouse events.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));

    EXPECT_EQ(form->MainTable->SQL().last(), QStringLiteral("ORDER BY \"DESCRICAO\" ASC"));
    // In ascending order of description mix 2 comes first, so the query was reopened with the new
    // ordering and not just given new text.
    EXPECT_EQ(form->MainTable->FieldByName(QStringLiteral("ID_MIX_CORTE"))->AsInteger(), 2);
}

// --- commands ------------------------------------------------------------------

TEST_F(EntryGrid5Test, PrintWithoutAGridDoesNothing)
{
    open();
    // Has no answers queued, as the print command must not raise a message box.
    MessageResponder responder;

    form->B_Print->Click();

    EXPECT_TRUE(responder.Calls().empty());
}

// --- the filter command -----------------------------------------------------

// One run of the filter command: a criterion row the user adds in the
// dialog, and whether the user then accepts or cancels.
struct FilterRun {
    const char* operador;
    const char* valor;
    bool accept;
};

// What the screen's filter command does with the dialog and the remembered
// criteria: the dialog starts with the criteria of the last accepted filter,
// an accepted filter's criteria are remembered, a cancelled or refused one
// leaves them as they were, and the dialog is gone after each run.
struct FilterCase {
    const char* name;
    std::vector<FilterRun> runs;
    // One number per run, counted when the dialog opens and before the run adds its own row.
    std::vector<int> rowsHandedToEachRun;
    int rememberedAtTheEnd;
};

// Adds the criterion row "E ID_MIX_CORTE <operador> <valor>" as the user
// leaves it in the dialog.
void addKeyCriterion(TF_FiltroGlobal2* dialog, const char* operador, const char* valor)
{
    // Works directly on the dialog's criteria query. The row must be posted, or it would still be
    // pending when a button is clicked.
    vdb::TQuery* criteria = dialog->Q_Criterio;
    criteria->Append();
    criteria->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QStringLiteral("E"));
    criteria->FieldByName(QStringLiteral("CAMPO"))->SetAsString(QStringLiteral("ID_MIX_CORTE"));
    criteria->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QString::fromUtf8(operador));
    criteria->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QString::fromUtf8(valor));
    criteria->Post();
}

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FilterCommand : public EntryGrid5Test, public ::testing::WithParamInterface<FilterCase> {
protected:
    // Returns how many criteria the dialog started with. The step is queued first and runs inside
    // the menu click, so by the time the click returns the dialog has been filled in and closed.
    int run(const FilterRun& step)
    {
        // Stays at -1 if the step never reaches the count, which matches no expected number.
        int handed = -1;
        ModalDriver::Enqueue([&](QWidget* modal) {
            // Gives null for any other kind of window, so an unexpected message box fails the
            // check below instead of being used as the filter dialog.
            auto* dialog = qobject_cast<TF_FiltroGlobal2*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Owner(), form) << "owned by the screen";
            handed = dialog->Q_Criterio->RecordCount();
            addKeyCriterion(dialog, step.operador, step.valor);
            (step.accept ? dialog->B_OK : dialog->B_Cancela)->Click();
        });
        form->Filtro1->Click();
        EXPECT_EQ(ModalDriver::Pending(), 0);
        // The dialog is owned by the form, so one that was merely hidden would still be found
        // among the form's components and would pile up with each run.
        for (int i = 0; i < form->ComponentCount(); ++i)
            EXPECT_EQ(qobject_cast<TF_FiltroGlobal2*>(form->Components(i)), nullptr) << "the dialog is released";
        return handed;
    }

    // Counts by walking the rows from First to Eof, which leaves the remembered query standing at
    // its end.
    int remembered() const
    {
        int rows = 0;
        for (form->Q_Criterio_Filtro2->First(); !form->Q_Criterio_Filtro2->Eof(); form->Q_Criterio_Filtro2->Next())
            ++rows;
        return rows;
    }
};

TEST_P(FilterCommand, HandsOverAndKeepsOnlyAcceptedCriteria)
{
    open();
    MessageResponder responder;
    std::vector<int> handed;
    for (const FilterRun& step : GetParam().runs)
        handed.push_back(run(step));
    EXPECT_EQ(handed, GetParam().rowsHandedToEachRun);
    EXPECT_EQ(remembered(), GetParam().rememberedAtTheEnd);
}

// In AcceptedTwice the first dialog starts with 0 rows and 1 is remembered; the second starts with
// that 1, adds another and 2 are remembered. A cancelled first run leaves nothing, so both dialogs
// start with 0. The refused value is text compared with a numeric key, so the count stays at the 1
// row accepted before it.
INSTANTIATE_TEST_SUITE_P(
    Runs, FilterCommand,
    ::testing::Values(FilterCase{"AcceptedTwice", {{"MAIOR", "0", true}, {"MAIOR", "1", true}}, {0, 1}, 2},
                      FilterCase{"AcceptedThenCancelled", {{"MAIOR", "0", true}, {"MAIOR", "1", false}}, {0, 1}, 1},
                      FilterCase{"CancelledFirst", {{"MAIOR", "0", false}, {"MAIOR", "1", true}}, {0, 0}, 1},
                      FilterCase{"RefusedValueIsNotRemembered",
                                 {{"MAIOR", "0", true}, {"MAIOR", "x'; --", true}}, {0, 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryGrid5Test, AcceptedFilterNarrowsTheList)
{
    open();
    const int before = form->MainTable->RecordCount();
    // With one row or none to start with, a result of 1 would not show that the filter had
    // narrowed anything.
    ASSERT_GT(before, 1);
    ModalDriver::Enqueue([](QWidget* modal) {
        auto* dialog = qobject_cast<TF_FiltroGlobal2*>(modal);
        ASSERT_NE(dialog, nullptr);
        addKeyCriterion(dialog, "IGUAL", "1");
        dialog->B_OK->Click();
    });

    form->B_Filtro->Click();

    EXPECT_EQ(form->MainTable->RecordCount(), 1);
    EXPECT_EQ(form->MainTable->FieldByName(QStringLiteral("ID_MIX_CORTE"))->AsInteger(), 1);
}

TEST_F(EntryGrid5Test, MenuItemsRunTheHandlerBoundToTheirButtonNow)
{
    open();
    form->Novo1->Click();
    EXPECT_EQ(form->newClicks, 1);

    // The key goes to the edit box, not to the menu, so the shortcut has to work from whichever
    // control has the focus. The counter moves from 1 to 2.
    QTest::keyClick(form->edtBusca, Qt::Key_Insert);
    EXPECT_EQ(form->newClicks, 2);
}

TEST_F(EntryGrid5Test, LocalizaLeavesNoControlFocused)
{
    open();
    form->edtBusca->setFocus();

    form->B_Localiza->Click();

    EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_F(EntryGrid5Test, EnterMovesOnInEditsAndTurnsColumnsInTheGrid)
{
    open();
    form->KeyPreview = true;   // as a derived screen that wants it for all controls
    form->edtBusca->setFocus();
    QTest::keyClick(form->edtBusca, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edtOutro);

    form->grd_Mix->setFocus();
    // Starts on the last column so that the key has to wrap round to column 0 instead of leaving
    // the grid.
    form->grd_Mix->SetSelectedIndex(form->grd_Mix->ColumnCount() - 1);
    QTest::keyClick(form->grd_Mix, Qt::Key_Return);
    EXPECT_EQ(form->grd_Mix->SelectedIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->grd_Mix);
}

TEST_F(EntryGrid5Test, WithoutKeyPreviewEnterOnTheScreenItselfMovesToItsFirstControl)
{
    open();
    ASSERT_FALSE(form->KeyPreview);
    form->edtBusca->setFocus();
    QTest::keyClick(form->edtBusca, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edtBusca) << "the screen does not see an edit box's keys";

    // Takes the focus away from the edit box, so the next key press is handled by the form itself
    // and not by a control.
    form->B_Localiza->Click();
    ASSERT_EQ(form->ActiveControl(), nullptr);
    QTest::keyClick(form, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), form->edtBusca);
}

// --- remembered criteria -----------------------------------------------------------

TEST_F(EntryGrid5Test, CriteriaAreCopiedRowByRowAndForgottenAtClose)
{
    open();
    ASSERT_TRUE(form->Q_Criterio_Filtro2->Active());
    EXPECT_TRUE(form->Q_Criterio_Filtro2->IsEmpty());
    vdb::TQuery source;
    source.DatabaseName = DataBaseAlias;
    // Uses the same statement as the target, so both queries have the same fields in the same
    // order.
    source.SetSQL(form->Q_Criterio_Filtro2->SQL());
    // Lets the rows be posted into the cache only; nothing is written to the database.
    source.CachedUpdates = true;
    source.Open();
    // Values in field order: connector, field, operator, first and second value. The first row has
    // no connector, as there is no criterion before it to join.
    const QStringList rows[] = {{"", "DESCRICAO", "contém", "BOI", ""}, {"E", "ID_MIX_CORTE", "entre", "1", "2"}};
    for (const QStringList& row : rows) {
        source.Append();
        for (int i = 0; i < row.size(); ++i)
            source.Fields(i)->SetAsString(row[i]);
        source.Post();
    }

    CopiaCriterios(form->Q_Criterio_Filtro2, &source);
    // If the copy appended instead of replacing, the second call would leave 4 rows rather than 2.
    CopiaCriterios(form->Q_Criterio_Filtro2, &source);   // replaces, never adds

    ASSERT_EQ(form->Q_Criterio_Filtro2->RecordCount(), 2);
    // The last row is the one with a second value, so it shows both that the row order is kept and
    // that the final field is copied.
    form->Q_Criterio_Filtro2->Last();
    EXPECT_EQ(form->Q_Criterio_Filtro2->FieldByName(QStringLiteral("campo"))->AsString(), QStringLiteral("ID_MIX_CORTE"));
    EXPECT_EQ(form->Q_Criterio_Filtro2->FieldByName(QStringLiteral("valor2"))->AsString(), QStringLiteral("2"));

    form->Close();
    // The form object survives Close and is shown again, so the empty list comes from the closing
    // and reopening and not from a new form.
    showActive(form);
    EXPECT_TRUE(form->Q_Criterio_Filtro2->IsEmpty());
}

} // namespace
