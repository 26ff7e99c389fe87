/*
 * Tests the keyboard handling and the layout of the framework's base forms by driving real widgets
 * with simulated keys. SingleForm puts a sample screen on a scratch database and checks where
 * Enter and Esc lead from an edit, a memo and a grid. The sample records the keys its grid
 * receives and the clicks on its leave button, so a test can tell which path a key took as well as
 * its result. BaseForms needs no database: it creates the plain base forms and checks properties,
 * positions and painted pixels.
 */
#include "ScratchDatabase.h"
#include "UiTestSupport.h"

#include "framework/C_Form5.h"

#include "TApplication.h"
#include "TDBGrid.h"
#include "TDataSource.h"
#include "TEdit.h"
#include "TMemo.h"
#include "TQuery.h"

#include <QMetaObject>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <memory>
#include <vector>

namespace {

using uitest::showActive;

// A screen of the framework: two edits, a memo and a grid on the demo
// database's cut mixes. Its own handler on B_Sair runs before the base one.
class TF_SingleSample : public TF_Single_Form5 {
public:
    // The edits are created in the order Enter is expected to visit them, edtDescricao before
    // edtCodigo. The query is opened in the constructor, so a database must exist before the form
    // is created.
    explicit TF_SingleSample(TComponentOwner* owner) : TF_Single_Form5(owner)
    {
        SetClientSize(500, 400);
        edtDescricao = new TEdit(this, QStringLiteral("edtDescricao"));
        edtDescricao->setGeometry(8, 48, 200, 21);
        edtCodigo = new TEdit(this, QStringLiteral("edtCodigo"));
        edtCodigo->setGeometry(8, 76, 80, 21);
        txtObservacao = new TMemo(this, QStringLiteral("txtObservacao"));
        txtObservacao->setGeometry(8, 104, 200, 60);

        Q_Mix = new vdb::TQuery(this);
        Q_Mix->DatabaseName = QStringLiteral("Data_Base");
        // The three selected columns are the three grid columns that the Enter cases count on;
        // changing the list changes where the selection wraps.
        Q_Mix->SetSQL(QStringLiteral("select ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM from VORTA_PCP.MIX_CORTE "
                                     "order by ID_MIX_CORTE"));
        DS_Mix = new vdb::TDataSource(this);
        DS_Mix->SetDataSet(Q_Mix);
        grd_Mix = new TDBGrid(this, QStringLiteral("grd_Mix"));
        grd_Mix->setGeometry(8, 172, 480, 200);
        grd_Mix->SetDataSource(DS_Mix);
        // Keeps each key that gets as far as the grid's own handler, which shows that the form did
        // not swallow it.
        grd_Mix->OnKeyPress = [this](QObject*, QChar& key) { gridKeys.push_back(key); };
        Q_Mix->Open();

        // The handler counts first and then calls B_SairClick itself, so the base form's way of
        // leaving still runs after the count.
        B_Sair->OnClick = [this](QObject* sender) {
            ++exitsByButton;
            B_SairClick(sender);
        };
    }

    TEdit* edtDescricao;
    TEdit* edtCodigo;
    TMemo* txtObservacao;
    vdb::TQuery* Q_Mix;
    vdb::TDataSource* DS_Mix;
    TDBGrid* grd_Mix;

    int exitsByButton = 0;
    std::vector<QChar> gridKeys;
};

class SingleForm : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The database has to come before the form, whose constructor opens Q_Mix.
        database = std::make_unique<mixcorte::server::ScratchDatabase>();
        form = CreateForm<TF_SingleSample>(&Application());
        showActive(form);
    }

    void TearDown() override
    {
        // The base fixture cleans up while the database still exists; it is released only
        // afterwards.
        UiTest::TearDown();
        database.reset();
    }

    std::unique_ptr<mixcorte::server::ScratchDatabase> database;
    TF_SingleSample* form = nullptr;
};

TEST_F(SingleForm, EnterInAnEditMovesToTheNextFieldAndNeverReachesTheEdit)
{
    // QLineEdit emits returnPressed when it handles Enter itself, so a count of zero shows that
    // the key was taken before it reached the edit.
    QSignalSpy returns(form->edtDescricao, &QLineEdit::returnPressed);
    form->edtDescricao->setFocus();

    QTest::keyClick(form->edtDescricao, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), form->edtCodigo);
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(SingleForm, EnterInTheMemoStartsANewLine)
{
    form->txtObservacao->setFocus();
    QTest::keyClicks(form->txtObservacao, QStringLiteral("peca"));

    QTest::keyClick(form->txtObservacao, Qt::Key_Return);
    QTest::keyClicks(form->txtObservacao, QStringLiteral("inteira"));

    // Focus must stay in the memo: if Enter moved on as it does in an edit, the second word would
    // still be typed into the memo, but this check would fail.
    EXPECT_EQ(QApplication::focusWidget(), form->txtObservacao);
    EXPECT_EQ(form->txtObservacao->Lines(), (QStringList{"peca", "inteira"}));
}

// Column indexes, counted from zero, before and after one press of Enter.
struct GridEnterCase {
    const char* name;
    int from;
    int to;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const GridEnterCase& c, std::ostream* os) { *os << c.name; }

class EnterInTheGrid : public SingleForm, public ::testing::WithParamInterface<GridEnterCase> {};

// Enter steps one column to the right and wraps at the end: with three columns, 1 goes to 2 and 2
// goes back to 0. Focus stays in the grid, and its key handler sees exactly one carriage return.
TEST_P(EnterInTheGrid, MovesTheSelectedColumnAndReachesTheGrid)
{
    ASSERT_EQ(form->grd_Mix->ColumnCount(), 3);
    form->grd_Mix->setFocus();
    form->grd_Mix->SetSelectedIndex(GetParam().from);

    QTest::keyClick(form->grd_Mix, Qt::Key_Return);

    EXPECT_EQ(form->grd_Mix->SelectedIndex(), GetParam().to);
    EXPECT_EQ(QApplication::focusWidget(), form->grd_Mix);
    EXPECT_EQ(form->gridKeys, std::vector<QChar>{QChar(u'\r')});
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SingleForm, EnterInTheGrid,
                         ::testing::Values(GridEnterCase{"first_to_second", 0, 1},
                                           GridEnterCase{"second_to_last", 1, 2},
                                           GridEnterCase{"last_back_to_first", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscCase {
    const char* name;
    // A function and not a widget pointer, because the cases are made before SetUp has created a
    // form. The lambdas capture nothing, which lets them convert to this pointer type.
    QWidget* (*focused)(const TF_SingleSample& form);
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscAnywhere : public SingleForm, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscAnywhere, ClosesTheScreenThroughItsLeaveButton)
{
    QWidget* focused = GetParam().focused(*form);
    focused->setFocus();

    QTest::keyClick(focused, Qt::Key_Escape);

    // A hidden form alone would not tell how it was closed; the count shows that Esc went through
    // B_Sair, and did so once.
    EXPECT_EQ(form->exitsByButton, 1);
    EXPECT_FALSE(form->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    SingleForm, EscAnywhere,
    ::testing::Values(EscCase{"edit", [](const TF_SingleSample& f) -> QWidget* { return f.edtCodigo; }},
                      EscCase{"memo", [](const TF_SingleSample& f) -> QWidget* { return f.txtObservacao; }},
                      EscCase{"grid", [](const TF_SingleSample& f) -> QWidget* { return f.grd_Mix; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleForm, EscEndsAModalScreenThroughItsLeaveButton)
{
    // SetUp has already shown the form without a modal loop, so it is hidden before ShowModal
    // shows it again.
    form->Hide();
    // Queued before ShowModal, which does not return until the form has a modal result.
    ModalDriver::Enqueue([this](QWidget*) {
        QTest::keyClick(form->edtDescricao, Qt::Key_Escape);
        // The fallback result differs from the expected mrCancel, so an Esc that does nothing ends
        // the loop and still fails the test.
        if (form->ModalResult() == mrNone) form->SetModalResult(mrOk);   // never leave the test hanging
    });

    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->exitsByButton, 1);
}

// --- layout of the base forms ------------------------------------------------------

class BaseForms : public uitest::UiTest {};

// Reads the colour through the role the widget itself paints its background with, which need not
// be the same role for a form, a panel and a tool bar.
QColor background(const QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

TEST_F(BaseForms, GlobalFormIsAWindowWithAWhiteToolBarStrip)
{
    auto* form = CreateForm<TF_Global_Form5>(&Application());
    showActive(form);

    EXPECT_EQ(form->objectName(), QStringLiteral("F_Global_Form5"));
    EXPECT_EQ(form->Caption(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), QSize(398, 210));
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_EQ(form->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_NE(background(form), QColor(Qt::white));
    // The list type is spelled out because panels and a tool bar have different pointer types,
    // from which no common type would be deduced. The next loop holds panels only and needs no
    // such help.
    for (QWidget* white : std::initializer_list<QWidget*>{form->Panel_ToolBar, form->Panel_TopToolBar,
                                                           form->ToolBar1, form->Panel_Separator_1})
        EXPECT_EQ(background(white), QColor(Qt::white)) << white->objectName().toStdString();
    for (TPanel* panel : {form->Panel_ToolBar, form->Panel_TopToolBar, form->Panel_Separator_1})
        EXPECT_EQ(panel->BevelOuter(), bvNone) << panel->objectName().toStdString();
    EXPECT_EQ(form->ToolBar1->ButtonWidth(), 70);
    EXPECT_EQ(form->ToolBar1->ButtonHeight(), 26);
    EXPECT_FALSE(form->ToolBar1->Flat());
    EXPECT_EQ(form->Bevel_Panel->Shape(), bsBottomLine);
}

struct PlaceCase {
    const char* control;
    const char* parent;
    TAlign align;
    QRect geometry;   // in the parent, once the form is shown at its designed size
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.control; }

class BaseFormPlaces : public BaseForms, public ::testing::WithParamInterface<PlaceCase> {};

// Each case checks one control's parent, alignment and rectangle. Vertically the strip adds up
// like this: Panel_TopToolBar takes rows 0 to 4, ToolBar1 rows 5 to 34 and Bevel_Panel rows 34 to
// 36, which fills the 37 rows of Panel_ToolBar. The tool bar and the bevel share row 34.
TEST_P(BaseFormPlaces, ControlsStandWhereTheFormPutsThem)
{
    const PlaceCase& c = GetParam();
    auto* form = CreateForm<TF_Single_Form5>(&Application());
    showActive(form);

    // The search goes through all levels of children by object name, so the direct parent is
    // checked separately.
    auto* control = form->findChild<QWidget*>(QLatin1String(c.control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(c.parent));
    EXPECT_EQ(AlignOf(control), c.align);
    EXPECT_EQ(control->geometry(), c.geometry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseFormPlaces,
    ::testing::Values(PlaceCase{"Panel_ToolBar", "F_Single_Form5", alTop, QRect(0, 0, 398, 37)},
                      PlaceCase{"Bevel_Panel", "Panel_ToolBar", alBottom, QRect(0, 34, 398, 3)},
                      PlaceCase{"Panel_TopToolBar", "Panel_ToolBar", alTop, QRect(0, 0, 398, 5)},
                      PlaceCase{"ToolBar1", "Panel_ToolBar", alTop, QRect(0, 5, 398, 30)},
                      PlaceCase{"Panel_Separator_1", "ToolBar1", alBottom, QRect(0, 0, 1, 26)},
                      PlaceCase{"B_Sair", "ToolBar1", alNone, QRect(1, 0, 65, 26)}),
    [](const auto& info) { return std::string(info.param.control); });

// The strip's lower edge is a line a user sees: the bevel's two bottom rows,
// the button shadow over the highlight, below the tool bar.
TEST_F(BaseForms, BevelDrawsTheStripsLowerEdgeOnItsBottomRows)
{
    // The bevel starts at row 34 of the strip and is three rows high, so its two bottom rows are
    // 35 and 36. Rows 33 and 34 must still be white, which pins the line to its exact place.
    auto* form = CreateForm<TF_Single_Form5>(&Application());
    showActive(form);
    const QImage strip = form->Panel_ToolBar->grab().toImage();
    const int x = strip.width() - 20;   // clear of the buttons
    const QPalette palette = form->Bevel_Panel->palette();

    EXPECT_EQ(strip.pixelColor(x, 33), QColor(Qt::white));
    EXPECT_EQ(strip.pixelColor(x, 34), QColor(Qt::white));
    EXPECT_EQ(strip.pixel(x, 35), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(strip.pixel(x, 36), palette.color(QPalette::Light).rgb());
    // If the shadow colour were white, the check on row 35 would pass with no line drawn at all.
    EXPECT_NE(palette.color(QPalette::Dark), QColor(Qt::white));
}

TEST_F(BaseForms, SingleFormIsResizableWithALeaveButtonAndEscToLeave)
{
    auto* form = CreateForm<TF_Single_Form5>(&Application());

    EXPECT_EQ(form->objectName(), QStringLiteral("F_Single_Form5"));
    EXPECT_EQ(form->BorderStyle(), bsSizeable);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(form->KeyPreview);
    EXPECT_EQ(form->PopupMenu(), form->PopupMenu3);

    EXPECT_EQ(form->B_Sair->Caption(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->B_Sair->Hint(), QStringLiteral("Fechar a tela"));
    EXPECT_TRUE(form->B_Sair->ShowHint());
    EXPECT_EQ(form->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_TRUE(form->B_Sair->Flat());
    EXPECT_TRUE(form->B_Sair->font().bold());
    // Qt polishes a widget at the latest when it is first shown. This form is never shown, so
    // polishing is forced before the caption colour is read from the palette.
    form->B_Sair->ensurePolished();
    EXPECT_EQ(form->B_Sair->palette().color(QPalette::ButtonText), QColor(Qt::darkBlue));
    // The command's picture stands beside the caption: above it, the
    // caption would not fit the 26-pixel button.
    EXPECT_EQ(form->B_Sair->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(form->B_Sair->icon().name(), QStringLiteral("application-exit"));
    // The picture comes from the named theme icon checked above, and no bitmap is set as the
    // glyph.
    EXPECT_TRUE(form->B_Sair->Glyph().isNull());

    ASSERT_EQ(form->PopupMenu3->Count(), 1);
    EXPECT_EQ(form->PopupMenu3->Items(0), form->Sair1);
    EXPECT_EQ(form->Sair1->Caption(), QStringLiteral("&Sair"));
    // The menu item carries the Esc shortcut, and the form uses this menu as its popup menu.
    EXPECT_EQ(form->Sair1->ShortCut(), QKeySequence(Qt::Key_Escape));
}

// FormCreate lets the application deliver what is waiting: a call queued
// before the form was created has run when its creation returns.
TEST_F(BaseForms, CreatingASingleFormDeliversTheEventsThatWereWaiting)
{
    // Declared before the receiver and so destroyed after it: if the call were never delivered, Qt
    // would drop it together with the receiver, and it could not write to a dead variable.
    bool delivered = false;
    QObject receiver;
    // A queued call runs only when events are processed. The test processes none itself, so the
    // flag can be set only while the form is being created.
    QMetaObject::invokeMethod(&receiver, [&delivered] { delivered = true; }, Qt::QueuedConnection);

    CreateForm<TF_Single_Form5>(&Application());

    EXPECT_TRUE(delivered);
}

} // namespace
