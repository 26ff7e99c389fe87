/*
 * Exercises the modal search dialog F_PesquisaGlobal5Report through its own controls: ticking
 * rows, picking one row, filtering by situation, cancelling, and statements with too many fields.
 * A test usually describes the call with ask, queues its user actions with drive and then calls
 * Open, during which the actions run. What the actions see goes into locals that outlive Open and
 * are checked once it has returned. The parameters are back at their defaults when a call ends, so
 * they must be set again before the next Open. The parameterised suites run one test body over a
 * table of named cases.
 */
#include "SearchTestSupport.h"

#include "QuerySupport.h"

#include "errors/U_Erro.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"

#include "MessageResponder.h"
#include "TApplication.h"
#include "TcxEditProperties.h"

#include <QHeaderView>
#include <QPointer>
#include <QtTest/QTest>
#include <optional>
#include <ostream>

namespace {

using namespace searchtest;
using moduletest::ErrorDialogSeen;
using moduletest::readModalErrorDialog;
using Rows = std::vector<int>;

// The pallet models of the demo database: 1 to 4 active, 5 and 6 inactive.
const QString palletsToTick = QStringLiteral(
    "SELECT 0 AS SEL, ID_MODELO_PALLET AS ID, DESCRICAO, TIPO, ATIVO FROM VORTA_PCP.MODELO_PALLET "
    "ORDER BY ID_MODELO_PALLET");
// The same rows without the leading SEL, for single selection. Field numbers in the parameters do
// not count SEL, so ResultField 1 means ID with both statements.
const QString pallets = QStringLiteral(
    "SELECT ID_MODELO_PALLET AS ID, DESCRICAO, TIPO, ATIVO FROM VORTA_PCP.MODELO_PALLET ORDER BY ID_MODELO_PALLET");

// Match modes by their place in the list.
enum Operador { Iniciado = 1, Contendo = 3, Igual = 4 };

// Keeps apart two outcomes that are easily confused: no list at all, when the call ended without a
// confirmation, and an empty list, when it was confirmed with nothing ticked. The list is copied
// because the pointer passed in is usually a temporary that dies at the end of the calling
// statement.
std::optional<QStringList> listOf(const std::unique_ptr<QStringList>& result)
{
    if (!result) return std::nullopt;
    return *result;
}

QStringList texts(std::initializer_list<const char*> values)
{
    QStringList list;
    for (const char* value : values) list << QString::fromUtf8(value);
    return list;
}

// The helpers are public because the TickCase actions are lambdas outside the class that call them
// on the running test. Rows are addressed by pallet ID rather than by position, so a test keeps
// working when sorting or filtering moves them.
class PesquisaGlobal5ReportTest : public moduletest::AttachedModuleTest {
public:
    TF_PesquisaGlobal5Report* dialog() const { return F_PesquisaGlobal5Report; }
    TcxGridDBTableView* view() const { return dialog()->cxGrid1DBTableView1; }

    // Sets only these three parameters; the others keep their defaults unless a test overrides
    // them between this call and Open. An empty `situation` leaves it to the dialog to look for
    // the situation column in the statement.
    void ask(const QString& sql, bool multi, const QString& situation = {})
    {
        TParametrosPesquisa& p = dialog()->parametrosPesquisa;
        p.Sql = sql;
        p.utilizaMultiplasSelecao = multi;
        p.nomeCampoAtivo = situation;
    }

    // Queues `act` for the next Open, so it must be called first. If the dialog is still open
    // after `act`, it is ended with `closing`; with mrCancel Open then returns no list, and a test
    // that wants one has to confirm within `act`.
    void drive(std::function<void()> act, DialogSeen& seen, int closing = mrCancel)
    {
        driveDialog(dialog(), dialog()->Query, std::move(act), seen, closing);
    }

    // The ID of every row the view shows, in display order.
    Rows shownIds() const
    {
        // Read from the displayed text, so the statement needs a field called ID. Only rows the
        // view already holds are counted, which can be fewer than the statement yields.
        Rows ids;
        TcxGridColumn* id = view()->GetColumnByFieldName(QStringLiteral("ID"));
        for (int row = 0; row < view()->model()->rowCount(); ++row)
            ids.push_back(view()->DisplayText(row, id).toInt());
        return ids;
    }

    // Gives the place in the current display order, or -1 when the row is filtered out. With the
    // rows shown as 1, 2, 6, 5, 3, 4, ID 5 is at row 3.
    int rowOfId(int id) const
    {
        const Rows ids = shownIds();
        const auto it = std::find(ids.begin(), ids.end(), id);
        return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
    }

    QRect cellRect(int row, const TcxGridColumn* column) const
    {
        return view()->visualRect(view()->model()->index(row, column->Index()));
    }

    // Clicks close to the left edge, where the indicator is. The centre of a box stretched wider
    // than its label could miss the part that reacts to the mouse.
    static void clickBox(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Clicks the check box of the row showing `id`, as a user does.
    void clickTick(int id)
    {
        const QRect cell = cellRect(rowOfId(id), dialog()->grdColunSelecionado);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Both clicks land in a data column and not in the check column, so a tick that results comes
    // from the double click's own handling and not from hitting the check box.
    void doubleClickRow(int id)
    {
        const QRect cell = cellRect(rowOfId(id), dialog()->cxGrid1DBTableView1Column3);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The ticked rows as the check column shows them, in display order.
    Rows tickedIds() const
    {
        auto* check = dialog()->grdColunSelecionado->findChild<TcxCheckBoxProperties*>();
        Rows ids;
        const Rows shown = shownIds();
        // The check column is asked by display row, and the same position in `shown` turns that
        // row into its ID.
        for (int row = 0; row < static_cast<int>(shown.size()); ++row)
            if (check->Checked(row)) ids.push_back(shown[static_cast<size_t>(row)]);
        return ids;
    }

    QColor textColour(int id, const TcxGridColumn* column) const
    {
        return view()->model()->index(rowOfId(id), column->Index()).data(Qt::ForegroundRole).value<QColor>();
    }

    bool parametersAtDefaults() const { return atDefaults(*dialog()); }

    // Takes the dialog as an argument so that a freshly created instance can be checked as well as
    // the module-wide one.
    static bool atDefaults(const TF_PesquisaGlobal5Report& dialog)
    {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        return p.Sql.isEmpty() && p.ResultField == vdb::Variant(1) && p.DefaultField == vdb::Variant(2)
               && p.DefaultOperator == vdb::Variant(3) && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch
               && !p.utilizaMultiplasSelecao;
    }
};

// --- the module-wide object ------------------------------------------------------------------------

TEST_F(PesquisaGlobal5ReportTest, IsCreatedRightAfterTheLookupDialogAndFreedAtLibExit)
{
    int lookup = -1;
    int report = -1;
    for (int i = 0; i < Application().ComponentCount(); ++i) {
        if (Application().Components(i) == F_PesquisaGlobal5) lookup = i;
        if (Application().Components(i) == F_PesquisaGlobal5Report) report = i;
    }
    // A QPointer becomes null when its object is destroyed. It therefore shows that the dialog
    // itself was freed, which a cleared global pointer alone would not prove.
    const QPointer<TF_PesquisaGlobal5Report> before = F_PesquisaGlobal5Report;
    // Without this, a missing lookup dialog (-1) and a report dialog at position 0 would satisfy
    // the next check.
    ASSERT_GE(lookup, 0);
    EXPECT_EQ(report, lookup + 1);
    EXPECT_TRUE(parametersAtDefaults());

    LibExit();

    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_TRUE(before.isNull());
}

// A dialog whose parameters hold a call's values when its creation event
// runs: only the creation's reset brings them back to the defaults.
class TF_PesquisaComParametros : public TF_PesquisaGlobal5Report {
public:
    explicit TF_PesquisaComParametros(TComponentOwner* owner) : TF_PesquisaGlobal5Report(owner)
    {
        // The values set here differ from the defaults they must return to, for example
        // ResultField 3 against 1 and DefaultOperator 4 against 3; an equal value would pass even
        // without a reset.
        parametrosPesquisa.Sql = pallets;
        parametrosPesquisa.ResultField = 3;
        parametrosPesquisa.DefaultField = 1;
        parametrosPesquisa.DefaultOperator = 4;
        parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        parametrosPesquisa.utilizaMultiplasSelecao = true;
    }
};

TEST_F(PesquisaGlobal5ReportTest, CreationPutsEveryParameterBackToItsDefault)
{
    TF_PesquisaComParametros* created = CreateForm<TF_PesquisaComParametros>(nullptr);
    // Evaluated before Free, as the form cannot be read afterwards; the expectation waits until
    // after it so that the form is released whatever the outcome.
    const bool reset = atDefaults(*created);
    created->Free();

    EXPECT_TRUE(reset);
}

// --- multi-selection ---------------------------------------------------------------------------------

struct TickCase {
    const char* name;
    std::function<void(PesquisaGlobal5ReportTest&)> act;
    bool edited;           // rows were edited in the cache
    Rows ticked;           // as the check column shows them before OK
    QStringList result;    // Open's list
};
// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class Ticking : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<TickCase> {};

// Ticks are read from the check column and the pending edits from the query while the dialog is
// still up, since the query is closed when Open returns. The list must follow the statement's
// order whatever the order of the clicks: ticking 4 and then 2 gives "2", "4".
TEST_P(Ticking, EditsOnlyTheCachedRowsAndReturnsTheTickedOnesInStatementOrder)
{
    const TickCase& c = GetParam();
    ask(palletsToTick, true);
    DialogSeen seen;
    Rows ticked;
    bool pendingInCache = false;
    drive([&] {
        c.act(*this);
        ticked = tickedIds();
        pendingInCache = dialog()->Query->UpdatesPending();
        // The double-click case has already confirmed the dialog by now, so OK is pressed only
        // when no result has been set.
        if (dialog()->ModalResult() == mrNone) dialog()->B_OK->click();
    }, seen);

    const auto result = listOf(dialog()->Open());

    EXPECT_EQ(ticked, c.ticked);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.result);
    EXPECT_EQ(pendingInCache, c.edited) << "ticks are edits of the cached rows";
    EXPECT_EQ(testsupport::selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MODELO_PALLET")).toInt(), 6);
    EXPECT_TRUE(parametersAtDefaults());
    EXPECT_FALSE(dialog()->Query->Active());
}

// The first search shows only the active pallets, so selecting all gives 1 to 4 and not 6.
// Inverting after ticking 2 and 4 leaves 1 and 3. Selecting and then unselecting all still counts
// as edited, although no row is ticked and the list is empty; only the untouched case has no
// pending edits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ticking,
    ::testing::Values(
        TickCase{"NoneTickedGivesAnEmptyList", [](auto&) {}, false, {}, {}},
        TickCase{"SelectAll", [](auto& t) { t.dialog()->b_SelecionarTodos->click(); }, true, {1, 2, 3, 4},
                 texts({"1", "2", "3", "4"})},
        TickCase{"SelectAllThenUnselectAll",
                 [](auto& t) {
                     t.dialog()->b_SelecionarTodos->click();
                     t.dialog()->b_DesmarcarTodos->click();
                 },
                 true, {}, {}},
        TickCase{"ClickedTicksThenInvert",
                 [](auto& t) {
                     t.clickTick(2);
                     t.clickTick(4);
                     t.dialog()->b_InverterSelecao->click();
                 },
                 true, {1, 3}, texts({"1", "3"})},
        TickCase{"ClickingTwiceUnticks",
                 [](auto& t) {
                     t.clickTick(3);
                     t.clickTick(1);
                     t.clickTick(3);
                 },
                 true, {1}, texts({"1"})},
        TickCase{"DoubleClickTicksTheRowAndConfirmsWithTheOthers",
                 [](auto& t) {
                     t.clickTick(4);
                     t.doubleClickRow(2);
                 },
                 true, {2, 4}, texts({"2", "4"})}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorting the view separates display order from statement order. The first row shown, ID 1, is
// ticked, and inverting then leaves the five others ticked, inactive ones included. The ticks
// appear in display order as 2, 6, 5, 3, 4, yet Open returns 2, 3, 4, 5, 6.
TEST_F(PesquisaGlobal5ReportTest, TickingFollowsTheViewsOrderAndCoversEveryRowItShows)
{
    ask(palletsToTick, true);
    DialogSeen seen;
    Rows shown;
    Rows ticked;
    int currentBefore = -1;
    int currentAfter = -1;
    drive([&] {
        dialog()->chkInativos->click();   // every row, inactive ones too
        view()->GetColumnByFieldName(QStringLiteral("DESCRICAO"))->SetSortOrder(soDescending);
        shown = shownIds();
        clickTick(shown.front());
        // Makes the second displayed row, ID 2, the current one. Inverting has to go through the
        // rows, and this shows that it returns to where it started instead of stopping at the
        // first or last row.
        view()->Controller().GoToFirst();
        view()->Controller().GoToNext();
        currentBefore = dialog()->Query->FieldByName(QStringLiteral("ID"))->AsInteger();
        dialog()->b_InverterSelecao->click();
        currentAfter = dialog()->Query->FieldByName(QStringLiteral("ID"))->AsInteger();
        ticked = tickedIds();
        dialog()->B_OK->click();
    }, seen);

    const auto result = listOf(dialog()->Open());

    // By description, descending: PBR, MISTO CÂMARA FRIA, MISTO CHEP, MADEIRA ANTIGO, EXPORTAÇÃO, DESCARTÁVEL.
    EXPECT_EQ(shown, (Rows{1, 2, 6, 5, 3, 4}));
    EXPECT_EQ(ticked, (Rows{2, 6, 5, 3, 4}));
    EXPECT_EQ(currentBefore, 2);
    EXPECT_EQ(currentAfter, 2) << "the row current before stays current";
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, texts({"2", "3", "4", "5", "6"})) << "in the statement's order";
}

// Joining the products with themselves gives enough rows that the view has not read them all when
// the dialog appears. With n products numbered from 1 there are n * n rows and the last ID is n *
// 100 + n: three products would give 9 rows ending in 303. Selecting all must therefore read the
// remaining rows before it finishes.
TEST_F(PesquisaGlobal5ReportTest, SelectAllTicksRowsNotReadYetWhenItStarts)
{
    ask(QStringLiteral("SELECT 0 AS SEL, A.SEQUENCIAL_PRODUTO * 100 + B.SEQUENCIAL_PRODUTO AS ID "
                       "FROM VORTA_VEN.PRODUTO A, VORTA_VEN.PRODUTO B ORDER BY 2"),
        true);
    dialog()->parametrosPesquisa.DefaultField = 1;   // ID, the only column to search
    DialogSeen seen;
    int heldAtShow = -1;
    drive([&] {
        heldAtShow = view()->model()->rowCount();
        dialog()->b_SelecionarTodos->click();
        dialog()->B_OK->click();
    }, seen);

    const auto result = listOf(dialog()->Open());

    const int products = productCount();
    EXPECT_LT(heldAtShow, products * products) << "the view holds the first rows only";
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), products * products);
    EXPECT_EQ(result->last(), QString::number(products * 100 + products));
}

// Nothing is ticked here, and still the list holds one text instead of being empty, because a
// search with a single hit returns that row by itself. ResultField 2 makes the text the
// description and not the ID.
TEST_F(PesquisaGlobal5ReportTest, ExactlyOneRowIsReturnedTickedOrNot)
{
    ask(palletsToTick, true);
    dialog()->parametrosPesquisa.ResultField = 2;   // DESCRICAO, after SEL
    DialogSeen seen;
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("export"));
        press(dialog()->Word_Search, Qt::Key_Return);
    }, seen);

    const auto result = listOf(dialog()->Open());

    EXPECT_FALSE(seen.stayedOpen) << "one hit confirms at once";
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, texts({"PALLET EXPORTAÇÃO"}));
}

TEST_F(PesquisaGlobal5ReportTest, MultiSelectionShowsTheCheckColumnAndTakesSelAndTheSituationOutOfTheList)
{
    ask(palletsToTick, true);
    DialogSeen seen;
    QStringList entries;
    QString selected;
    // The flags and the caption start with values the checks below reject, so the test cannot pass
    // when its actions did not run.
    bool tickPanel = false;
    bool checkColumn = false;
    QString checkCaption = QStringLiteral("?");
    std::vector<bool> dataShown;
    drive([&] {
        entries = dialog()->ComboBox1->ItemsList();
        selected = dialog()->ComboBox1->Text();
        tickPanel = !dialog()->pnlMultiplasSelecao->isHidden();
        checkColumn = dialog()->grdColunSelecionado->Visible();
        checkCaption = dialog()->grdColunSelecionado->Caption();
        // Column 0 is the check column, so the ten data columns begin at 1. The statement fills
        // four of them after SEL: ID, DESCRICAO and TIPO are visible, and ATIVO goes to a hidden
        // one.
        for (int i = 1; i <= 10; ++i) dataShown.push_back(view()->Columns(i)->Visible());
    }, seen);

    dialog()->Open();

    EXPECT_EQ(entries, texts({"ID", "DESCRICAO", "TIPO"}));
    EXPECT_EQ(selected, QStringLiteral("DESCRICAO")) << "DefaultField 2 counts after SEL and the situation";
    EXPECT_TRUE(tickPanel);
    EXPECT_TRUE(checkColumn);
    EXPECT_EQ(checkCaption, QString());
    EXPECT_EQ(dataShown, (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}))
        << "the situation column lands in a hidden column";
}

// --- single selection ---------------------------------------------------------------------------------

struct SingleCase {
    const char* name;
    QString typed;
    Qt::Key key;          // pressed in the search box, then Enter in the grid
    QStringList result;
};
void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class SingleSelection : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<SingleCase> {};

// Covers both ways to a result: a search with one hit that confirms by itself, and Enter in the
// grid, which returns the row current at that moment. In either case the list has exactly one
// entry.
TEST_P(SingleSelection, ReturnsTheCurrentRowsResultColumn)
{
    const SingleCase& c = GetParam();
    ask(pallets, false);
    dialog()->parametrosPesquisa.DefaultOperator = Iniciado;
    DialogSeen seen;
    bool tickPanel = true;
    bool checkColumn = true;
    drive([&] {
        tickPanel = !dialog()->pnlMultiplasSelecao->isHidden();
        checkColumn = dialog()->grdColunSelecionado->Visible();
        typeInto(dialog()->Word_Search, c.typed);
        press(dialog()->Word_Search, c.key);
        // When the search had a single hit, the dialog is already confirmed and the grid must not
        // receive a further Enter.
        if (dialog()->ModalResult() != mrNone) return;   // one hit confirmed it
        view()->setFocus();
        press(view(), Qt::Key_Return);
    }, seen);

    const auto result = listOf(dialog()->Open());

    EXPECT_FALSE(tickPanel);
    EXPECT_FALSE(checkColumn);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.result);
}

// "pallet" begins several descriptions, so Enter in the grid takes the first, ID 1. "pallet e"
// begins only PALLET EXPORTAÇÃO, so F3 finds ID 3 and confirms at once. With no row at all, Enter
// still confirms, and the list holds one empty text instead of being empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleSelection,
    ::testing::Values(SingleCase{"FirstOfSeveral", "pallet", Qt::Key_Return, texts({"1"})},
                      SingleCase{"OneHitWithF3", "pallet e", Qt::Key_F3, texts({"3"})},
                      SingleCase{"EmptyResultGivesOneEmptyText", "zzz", Qt::Key_Return, texts({""})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- search values never leave their literal ---------------------------------------------------------

struct HostileCase {
    const char* name;
    QString typed;
    int operador;
    QStringList result;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileValues : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Adds pallets 7 to 10, all active so that the first filter does not hide them, with
    // descriptions containing characters that mean something in SQL. The base SetUp runs before
    // the inserts.
    void SetUp() override
    {
        PesquisaGlobal5ReportTest::SetUp();
        const char* descriptions[] = {"PALLET D'OURO", "PALLET -- ESPECIAL", "PALLET /* A */ B", "PALLET; FINAL"};
        int id = 7;
        for (const char* description : descriptions)
            testsupport::execSql({QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, "
                                                 "ATIVO) VALUES (:i, :d, 1)")},
                                 {{QStringLiteral("i"), id++}, {QStringLiteral("d"), QString::fromUtf8(description)}});
    }
};

// The typed text has to reach the database as a value and not as part of the statement. A
// description that contains it is a single hit and confirms without OK; for example "; FINAL"
// returns ID 10.
TEST_P(HostileValues, AreComparedAsWritten)
{
    const HostileCase& c = GetParam();
    ask(pallets, false);
    dialog()->parametrosPesquisa.DefaultOperator = c.operador;
    DialogSeen seen;
    drive([&] {
        dialog()->RadioIdentico->click();
        typeInto(dialog()->Word_Search, c.typed);
        dialog()->B_Localiza->click();
    }, seen);

    const auto result = listOf(dialog()->Open());

    // An empty list in the case table stands for no list at all: without a hit the dialog stays
    // open, and drive then cancels it.
    EXPECT_EQ(result, c.result.isEmpty() ? std::nullopt : std::optional<QStringList>(c.result));
    if (c.result.isEmpty()) {
        EXPECT_EQ(seen.rows, 0);
    }
    // The six pallets of the demo data plus the four from SetUp; a smaller count would mean that
    // the typed DELETE had run.
    EXPECT_EQ(testsupport::selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MODELO_PALLET")).toInt(), 10);
}

// The last two texts contain quotes that would end the literal early if they were pasted in as
// they stand. Read as SQL, the last one would match every row; compared as a value, it matches
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileValues,
    ::testing::Values(HostileCase{"Quote", "D'OURO", Contendo, texts({"7"})},
                      HostileCase{"CommentDashes", "-- ESP", Contendo, texts({"8"})},
                      HostileCase{"CommentBlock", "/* A */", Contendo, texts({"9"})},
                      HostileCase{"Semicolon", "; FINAL", Contendo, texts({"10"})},
                      HostileCase{"StatementInjection", "'; DELETE FROM VORTA_PCP.MODELO_PALLET; --", Contendo, {}},
                      HostileCase{"AlwaysTrue", "x' OR '1'='1", Igual, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the situation filter -------------------------------------------------------------------------------

struct SituationCase {
    const char* name;
    bool ativos;
    bool inativos;
    Rows shown;
    QString lastLine;
};
void PrintTo(const SituationCase& c, std::ostream* os) { *os << c.name; }

class Situation : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(Situation, BoxesChooseTheRowsAndTheConditionFollowsTheOrderMarker)
{
    const SituationCase& c = GetParam();
    ask(pallets, false);
    DialogSeen seen;
    Rows atShow;
    Rows shown;
    drive([&] {
        atShow = shownIds();
        // The inactive box goes first so that both are not cleared on the way. For OnlyInactive
        // the boxes pass from active only to both and then to inactive only; the other order would
        // have neither checked in between and bring up the message asking for one.
        if (dialog()->chkInativos->Checked() != c.inativos) clickBox(dialog()->chkInativos);
        if (dialog()->chkAtivos->Checked() != c.ativos) clickBox(dialog()->chkAtivos);
        shown = shownIds();
    }, seen);

    dialog()->Open();

    EXPECT_EQ(atShow, (Rows{1, 2, 3, 4})) << "the first search shows the active rows";
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(seen.statement.last(), c.lastLine);
    // The condition is the statement's last line and comes straight after the marker. With both
    // boxes checked that last line is still there, but empty.
    EXPECT_EQ(seen.statement.at(seen.statement.size() - 2), QStringLiteral("/* Clausula ORDER BY */"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Situation,
    ::testing::Values(SituationCase{"OnlyActive", true, false, {1, 2, 3, 4}, " AND ATIVO = 1 "},
                      SituationCase{"OnlyInactive", false, true, {5, 6}, " AND ATIVO = 0 "},
                      SituationCase{"Both", true, true, {1, 2, 3, 4, 5, 6}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the active box is checked at first, so clicking it leaves neither. One message must appear,
// and the four rows of the earlier search must remain, as an unfiltered or empty search would have
// changed their number.
TEST_F(PesquisaGlobal5ReportTest, NeitherSituationAsksForOneAndRunsNoSearch)
{
    ask(pallets, false);
    // Answers the message box and records it; otherwise the box would wait for a user while the
    // actions are running.
    MessageResponder responder;
    DialogSeen seen;
    Rows before;
    drive([&] {
        typeInto(dialog()->Word_Search, QStringLiteral("pallet"));
        press(dialog()->Word_Search, Qt::Key_Return);
        before = shownIds();
        clickBox(dialog()->chkAtivos);
    }, seen);

    dialog()->Open();

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(responder.Calls()[0].Type, mtInformation);
    EXPECT_EQ(before, (Rows{1, 2, 3, 4}));
    EXPECT_EQ(seen.rows, 4) << "the rows stay as they were";
}

// Three pallets show the three cases: 1 is active, 5 is inactive, and 3 is active but current, so
// the selection colours have to win over its normal black.
TEST_F(PesquisaGlobal5ReportTest, InactiveRowsAreDrawnInRedAndTheCurrentRowInTheSelectionColours)
{
    ask(palletsToTick, true);
    DialogSeen seen;
    QColor active, inactive, current, currentBackground, checkBackground;
    drive([&] {
        dialog()->chkInativos->click();
        // The rows are in ID order with the inactive ones included, so record 3 is the pallet with
        // ID 3.
        dialog()->Query->SetRecNo(3);
        const TcxGridColumn* description = dialog()->cxGrid1DBTableView1Column3;
        active = textColour(1, description);
        inactive = textColour(5, description);
        current = textColour(3, description);
        currentBackground = view()->model()->index(rowOfId(3), 2).data(Qt::BackgroundRole).value<QColor>();
        checkBackground = view()->model()->index(rowOfId(3), 0).data(Qt::BackgroundRole).value<QColor>();
        view()->setFocus();
        // Lets pending focus and paint events through before the picture is taken.
        QApplication::processEvents();
        uitest::keepScreenshot(dialog(), QStringLiteral("pesquisa5report"));
    }, seen);

    dialog()->Open();

    EXPECT_EQ(active, QColor(Qt::black));
    EXPECT_EQ(inactive, QColor(Qt::red));
    EXPECT_EQ(current, QColor(Qt::white));
    EXPECT_EQ(currentBackground, QColor(10, 36, 106));
    EXPECT_EQ(checkBackground, QColor(10, 36, 106)) << "the check column too";
}

// No actions are queued, because the dialog has to end by itself: the text already in the search
// box finds only pallet 3 in the very first search. The search box thus keeps its text from before
// Open, unlike the parameters, which are reset afterwards.
TEST_F(PesquisaGlobal5ReportTest, AFirstSearchWithOneHitConfirmsAsSoonAsTheDialogShows)
{
    ask(pallets, false);
    dialog()->Word_Search->SetText(QStringLiteral("export"));   // as a previous call left it

    const auto result = listOf(dialog()->Open());

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, texts({"3"}));
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(parametersAtDefaults());
}

// --- the situation column's name ------------------------------------------------------------------------

struct NameCase {
    const char* name;
    QString sql;
    QString situation;
    bool panelShown;
    QStringList entries;
    Rows shown;        // after the first search
    QColor inactive;   // text colour of pallet 5 once both boxes are checked
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class SituationName : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<NameCase> {};

// The situation column is either found in the statement or named by the caller, and that decides
// whether the filter panel appears, which fields can be searched and whether inactive rows turn
// red.
TEST_P(SituationName, DecidesTheFilterTheListAndTheColours)
{
    const NameCase& c = GetParam();
    ask(c.sql, false, c.situation);
    DialogSeen seen;
    bool panelShown = false;
    QStringList entries;
    Rows shown;
    QColor inactive;
    drive([&] {
        panelShown = !dialog()->pnlAtivo->isHidden();
        entries = dialog()->ComboBox1->ItemsList();
        shown = shownIds();
        // Pallet 5 is inactive and has to be on display before its colour can be read. Without the
        // panel there is no filter, so it is already among the six rows.
        if (panelShown) dialog()->chkInativos->click();
        inactive = textColour(5, dialog()->cxGrid1DBTableView1Column3);
    }, seen);

    dialog()->Open();

    EXPECT_EQ(panelShown, c.panelShown);
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(inactive, c.inactive);
}

// A name given as "ativo" still filters and colours, but the field stays in the list as ATIVO,
// whereas a name found in the statement is taken out. The last statement does not mention ATIVO,
// so the panel is hidden, all six rows appear and even pallet 5 is black.
INSTANTIATE_TEST_SUITE_P(
    Cases, SituationName,
    ::testing::Values(
        NameCase{"FoundInTheStatement", pallets, {}, true, texts({"ID", "DESCRICAO", "TIPO"}), {1, 2, 3, 4},
                 Qt::red},
        NameCase{"GivenInLowerCaseFiltersButStaysInTheList", pallets, "ativo", true,
                 texts({"ID", "DESCRICAO", "TIPO", "ATIVO"}), {1, 2, 3, 4}, Qt::red},
        NameCase{"NoSituationDrawsEveryRowBlack",
                 "SELECT ID_MODELO_PALLET AS ID, DESCRICAO FROM VORTA_PCP.MODELO_PALLET ORDER BY 1", {}, false,
                 texts({"ID", "DESCRICAO"}), {1, 2, 3, 4, 5, 6}, Qt::black}),
    [](const auto& info) { return std::string(info.param.name); });

// The alias INATIVOS contains ATIVO, which is enough to turn the filter on for a statement that
// selects no such field. The failure must be reported once and leave the dialog open with the
// normal cursor; the call gives no list because drive then cancels it.
TEST_F(PesquisaGlobal5ReportTest, AtivoInsideAnotherWordTurnsTheFilterOnAndTheFirstSearchFailsVisibly)
{
    ask(QStringLiteral("SELECT ID_MODELO_PALLET AS ID, DESCRICAO AS INATIVOS FROM VORTA_PCP.MODELO_PALLET"), false);
    DialogSeen seen;
    ErrorDialogSeen error;
    // Set up before Open, since the error appears during the first search and its dialog must be
    // read and closed before the queued actions can go on.
    readModalErrorDialog(error);
    drive([] {}, seen);

    const auto result = dialog()->Open();

    EXPECT_EQ(error.times, 1);
    EXPECT_TRUE(seen.stayedOpen) << "the dialog stays open after the error";
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

// --- how a call ends ---------------------------------------------------------------------------------------

struct EndCase {
    const char* name;
    std::function<void(TF_PesquisaGlobal5Report*)> end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class Ending : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<EndCase> {};

// Rows are ticked before leaving, so a null result shows that the ticks are dropped and not
// returned as a list. The second Open is called without ask, which shows that the statement of the
// first call is gone.
TEST_P(Ending, WithoutOkGivesNoListAndTheNextCallStartsFromTheDefaults)
{
    ask(palletsToTick, true);
    dialog()->parametrosPesquisa.ResultField = 2;
    DialogSeen seen;
    drive([&] {
        dialog()->b_SelecionarTodos->click();
        GetParam().end(dialog());
    }, seen);

    const auto first = dialog()->Open();
    const bool atDefaults = parametersAtDefaults();
    // A step that has run is no longer pending. If the second Open showed the dialog, the count
    // would drop back to stepsBefore; as it shows nothing, the count stays at stepsBefore + 1 and
    // secondShown is false.
    const int stepsBefore = ModalDriver::Pending();
    drive([] {}, seen);
    const auto second = dialog()->Open();   // an empty statement cannot run: nothing is shown
    const bool secondShown = ModalDriver::Pending() < stepsBefore + 1;
    // Removes the step that did not run, so that it cannot act on a dialog opened later.
    ModalDriver::Clear();

    EXPECT_EQ(first, nullptr);
    EXPECT_TRUE(atDefaults);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(secondShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ending,
    ::testing::Values(EndCase{"CancelButton", [](auto* d) { d->B_Cancela->click(); }},
                      EndCase{"Esc",
                              [](auto* d) {
                                  d->cxGrid1DBTableView1->setFocus();
                                  press(d->cxGrid1DBTableView1, Qt::Key_Escape);
                              }},
                      EndCase{"ClosingTheWindow", [](auto* d) { d->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- how many fields the view takes -----------------------------------------------------------------------

QString statementOf(int fields, bool multi)
{
    QStringList columns;
    if (multi) columns << QStringLiteral("0 AS SEL");
    for (int i = 1; columns.size() < fields; ++i) columns << QStringLiteral("%1 AS C%1").arg(i);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM VORTA_PCP.MODELO_PALLET");
}

struct WidthCase {
    const char* name;
    int fields;
    bool multi;
    bool opens;
    int shownColumns;     // the check column counted
    QStringList result;   // confirming the first of several rows
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class FieldCount : public PesquisaGlobal5ReportTest, public ::testing::WithParamInterface<WidthCase> {};

// The view has ten data columns, nine visible and one hidden, and the check column takes SEL. The
// limit is therefore 10 fields for single selection and 11 with SEL; one more makes Open give no
// list before the dialog appears, and the parameters are reset even then.
TEST_P(FieldCount, MoreFieldsThanColumnsMakeOpenFailWithoutShowing)
{
    const WidthCase& c = GetParam();
    ask(statementOf(c.fields, c.multi), c.multi);
    dialog()->parametrosPesquisa.ResultField = 1;
    DialogSeen seen;
    int shownColumns = -1;
    // A dialog that does appear is closed with mrOk, so opening successfully also yields a list.
    drive([&] { shownColumns = view()->VisibleColumnCount(); }, seen, mrOk);

    const auto result = listOf(dialog()->Open());
    // The queued step is used up only if the dialog was shown; one still pending means that Open
    // failed earlier, and it is cleared before the next test.
    const bool shown = ModalDriver::Pending() == 0;
    ModalDriver::Clear();

    EXPECT_EQ(shown, c.opens);
    EXPECT_EQ(result.has_value(), c.opens);
    if (c.opens) {
        EXPECT_EQ(shownColumns, c.shownColumns);
        EXPECT_EQ(*result, c.result);
    }
    EXPECT_TRUE(parametersAtDefaults());
}

// C1 is the constant 1 in every row, hence the result "1" in single selection. A tenth data field
// still opens the dialog but adds no visible column: the count stays at 9, or at 10 with the check
// column.
INSTANTIATE_TEST_SUITE_P(Cases, FieldCount,
                         ::testing::Values(WidthCase{"NineFieldsShowInNineColumns", 9, false, true, 9, texts({"1"})},
                                           WidthCase{"TheTenthLandsInTheHiddenColumn", 10, false, true, 9, texts({"1"})},
                                           WidthCase{"ElevenFieldsAreTooMany", 11, false, false, 0, {}},
                                           // Several rows, none ticked: an empty list.
                                           WidthCase{"SelAndNineFieldsShowAll", 10, true, true, 10, {}},
                                           WidthCase{"SelAndTenFieldsFit", 11, true, true, 10, {}},
                                           WidthCase{"SelAndElevenFieldsAreTooMany", 12, true, false, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
