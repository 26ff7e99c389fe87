/*
 * Sends key presses to widgets and checks who gets them: the form's preview handlers, a popup
 * menu's item or the control itself. With KeyPreview set, the form's OnKeyDown comes first, then
 * the menus are searched from the focused control outwards to the form, and a key that no menu
 * holds goes on to the control. KeyTest has nested menus whose items log their names in clicked,
 * so a test can compare exactly what answered. EnterNavigationTest has a preview handler that
 * turns Enter into a move to the next control. Both fixtures show the form active last, since
 * focus needs an active window.
 */
#include "UiTestSupport.h"

#include "TEdit.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"

#include <QSignalSpy>
#include <QtTest/QTest>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

// A form with menus at three levels: the form's own, the menu of a panel,
// and the menu of an edit inside the panel; a second edit sits outside the
// panel.
class KeyTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<TForm>();
        form->resize(400, 300);
        formMenu = new TPopupMenu(form.get());
        addItem(formMenu, "form.esc", QKeySequence(Qt::Key_Escape));
        addItem(formMenu, "form.ins", QKeySequence(Qt::Key_Insert));
        // Third in the menu, and so the Items(2) whose handler a preview test replaces; items
        // added before it would break that test.
        addItem(formMenu, "form.enter", QKeySequence(Qt::Key_Return));
        addItem(formMenu, "form.altf4", QKeySequence(Qt::ALT | Qt::Key_F4));
        addItem(formMenu, "form.ctrls", QKeySequence(Qt::CTRL | Qt::Key_S));
        form->SetPopupMenu(formMenu);

        panel = new TPanel(form.get());
        panel->setGeometry(0, 0, 400, 100);
        panelMenu = new TPopupMenu(form.get());
        addItem(panelMenu, "panel.f3", QKeySequence(Qt::Key_F3));
        // Shares its key with form.enter on purpose, so that the nearest menu has to win.
        panelEnter = addItem(panelMenu, "panel.enter", QKeySequence(Qt::Key_Return));
        SetPopupMenu(panel, panelMenu);

        editInPanel = new TEdit(panel, QStringLiteral("editInPanel"));
        auto* editMenu = new TPopupMenu(form.get());
        addItem(editMenu, "edit.ctrldel", QKeySequence(Qt::CTRL | Qt::Key_Delete));
        SetPopupMenu(editInPanel, editMenu);

        // Sits directly on the form, so a search that starts here passes by the panel's menu.
        editOutside = new TEdit(form.get(), QStringLiteral("editOutside"));
        // Below the panel, which ends at y = 100, so the two do not overlap.
        editOutside->move(0, 150);
        showActive(form.get());
    }

    void TearDown() override
    {
        // The menus, items and edits go with the form, so the raw pointers of the fixture must not
        // be used after this.
        form.reset();
        UiTest::TearDown();
    }

    TMenuItem* addItem(TPopupMenu* menu, const char* name, const QKeySequence& key)
    {
        auto* item = new TMenuItem(menu, QString::fromLatin1(name));
        item->SetCaption(QString::fromLatin1(name));
        item->SetShortCut(key);
        // Records the name given to the constructor, so item names have to differ for the log to
        // tell them apart.
        item->OnClick = [this](QObject* sender) { clicked.push_back(sender->objectName()); };
        return item;
    }

    std::unique_ptr<TForm> form;
    TPopupMenu* formMenu = nullptr;
    TPopupMenu* panelMenu = nullptr;
    TMenuItem* panelEnter = nullptr;
    TPanel* panel = nullptr;
    TEdit* editInPanel = nullptr;
    TEdit* editOutside = nullptr;
    std::vector<QString> clicked;
};

struct ShortCutCase {
    const char* name;
    // Picks the edit that gets the focus. From inside the panel the search meets the edit's menu,
    // the panel's and then the form's; from outside only the form's.
    bool focusInPanel;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* expected;   // "" when no menu takes the key
};

void PrintTo(const ShortCutCase& c, std::ostream* os) { *os << c.name; }

const ShortCutCase shortCutCases[] = {
    {"enter_in_panel_takes_panel_item", true, Qt::Key_Return, Qt::NoModifier, "panel.enter"},
    {"keypad_enter_is_enter", true, Qt::Key_Enter, Qt::KeypadModifier, "panel.enter"},
    {"enter_outside_takes_form_item", false, Qt::Key_Return, Qt::NoModifier, "form.enter"},
    {"esc_inside_reaches_form_menu", true, Qt::Key_Escape, Qt::NoModifier, "form.esc"},
    {"ins_outside", false, Qt::Key_Insert, Qt::NoModifier, "form.ins"},
    {"ctrl_del_in_edit_menu", true, Qt::Key_Delete, Qt::ControlModifier, "edit.ctrldel"},
    {"ctrl_del_outside_has_no_item", false, Qt::Key_Delete, Qt::ControlModifier, ""},
    {"f3_inside_panel", true, Qt::Key_F3, Qt::NoModifier, "panel.f3"},
    {"f3_outside_has_no_item", false, Qt::Key_F3, Qt::NoModifier, ""},
    {"alt_f4", false, Qt::Key_F4, Qt::AltModifier, "form.altf4"},
    {"ctrl_s_inside", true, Qt::Key_S, Qt::ControlModifier, "form.ctrls"},
    {"plain_s_is_no_shortcut", true, Qt::Key_S, Qt::NoModifier, ""},
};

class ShortCutTest : public KeyTest, public ::testing::WithParamInterface<ShortCutCase> {};

TEST_P(ShortCutTest, NearestMenuWithTheKeyTakesIt)
{
    const ShortCutCase& c = GetParam();
    TEdit* edit = c.focusInPanel ? editInPanel : editOutside;
    edit->setFocus();
    // keyClick delivers to the widget it is given, focused or not, so a failed setFocus has to be
    // caught before the key is sent.
    ASSERT_EQ(QApplication::focusWidget(), edit);

    QTest::keyClick(edit, c.key, c.modifiers);

    const std::vector<QString> expected =
        *c.expected ? std::vector<QString>{QString::fromLatin1(c.expected)} : std::vector<QString>{};
    // Comparing the whole list also catches a second menu answering the same key.
    EXPECT_EQ(clicked, expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortCutTest, ::testing::ValuesIn(shortCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyTest, KeyTakenByAMenuNeverReachesTheControl)
{
    // The line edit emits returnPressed when it handles Enter itself, so a count of 0 shows that
    // the menu kept the key from it.
    QSignalSpy returns(editInPanel, &QLineEdit::returnPressed);
    editInPanel->setFocus();

    QTest::keyClick(editInPanel, Qt::Key_Return);

    EXPECT_EQ(returns.count(), 0);
}

TEST_F(KeyTest, KeyWithoutMenuItemReachesTheControl)
{
    editOutside->setText(QStringLiteral("abc def"));
    // setText leaves the cursor at the end, where Ctrl+Delete has nothing to remove. From position
    // 0 it deletes forward through the first word.
    editOutside->setCursorPosition(0);
    editOutside->setFocus();

    QTest::keyClick(editOutside, Qt::Key_Delete, Qt::ControlModifier);

    // Only a change is expected, since how much counts as a word is up to the line edit.
    EXPECT_NE(editOutside->text(), QStringLiteral("abc def"));
}

TEST_F(KeyTest, DisabledItemDoesNothingAndEndsTheSearch)
{
    panelEnter->SetEnabled(false);
    QSignalSpy returns(editInPanel, &QLineEdit::returnPressed);
    editInPanel->setFocus();

    QTest::keyClick(editInPanel, Qt::Key_Return);

    // The form's menu has an Enter item too; an empty log shows that the search stopped at the
    // disabled item instead of moving on to it.
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(KeyTest, HiddenItemStillAnswersItsKey)
{
    // Unlike disabling, hiding changes only what the menu shows, so the item is still found and
    // clicked.
    panelEnter->SetVisible(false);
    editInPanel->setFocus();

    QTest::keyClick(editInPanel, Qt::Key_Return);

    EXPECT_EQ(clicked, std::vector<QString>{"panel.enter"});
}

TEST_F(KeyTest, WithFocusOnTheFormItsOwnMenuAnswers)
{
    editInPanel->setFocus();
    // Takes the focus back from the edit to the form, so the panel's Enter item is no longer on
    // the path.
    form->SetActiveControl(nullptr);
    ASSERT_EQ(form->ActiveControl(), nullptr);

    QTest::keyClick(form.get(), Qt::Key_Return);

    EXPECT_EQ(clicked, std::vector<QString>{"form.enter"});
}

TEST_F(KeyTest, KeyPreviewKeyDownComesBeforeTheMenuAndMaySwallow)
{
    form->KeyPreview = true;
    std::vector<QString> order;
    form->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        order.push_back(QStringLiteral("keydown"));
        // Setting the key to 0 swallows it. Return passes and reaches the menu, giving "keydown"
        // and "form.enter"; Escape stops here and adds only "keydown".
        if (key == Qt::Key_Escape)
            key = 0;
    };
    // Replaces the handler from addItem, so the Return click goes to order instead of clicked. If
    // Escape got through, form.esc would still show up in clicked.
    formMenu->Items(2)->OnClick = [&](QObject*) { order.push_back(QStringLiteral("form.enter")); };
    editOutside->setFocus();

    QTest::keyClick(editOutside, Qt::Key_Return);
    QTest::keyClick(editOutside, Qt::Key_Escape);

    EXPECT_EQ(order, (std::vector<QString>{"keydown", "form.enter", "keydown"}));
    EXPECT_TRUE(clicked.empty());
}

TEST_F(KeyTest, KeyLeftUnusedByTheControlIsPreviewedOnce)
{
    // The edit leaves F3 unused, so Qt offers it to the panel and the form
    // too; the form still sees the key once.
    form->KeyPreview = true;
    int previews = 0;
    // The comparison adds 1 for F3 and 0 for other keys; a preview repeated at each parent would
    // raise the count above 1.
    form->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { previews += key == Qt::Key_F3; };
    editOutside->setFocus();

    QTest::keyClick(editOutside, Qt::Key_F3);

    EXPECT_EQ(previews, 1);
}

TEST_F(KeyTest, KeyPressPreviewRunsOnlyWithKeyPreview)
{
    int previews = 0;
    form->OnKeyPress = [&](QObject*, QChar&) { ++previews; };
    editOutside->setFocus();

    // The handler is set but KeyPreview is still off, so this key must not count; only the second
    // press does.
    QTest::keyClick(editOutside, Qt::Key_A);
    form->KeyPreview = true;
    QTest::keyClick(editOutside, Qt::Key_A);

    EXPECT_EQ(previews, 1);
}

TEST_F(KeyTest, KeyPressPreviewMayReplaceTheCharacter)
{
    form->KeyPreview = true;
    // The character is passed by reference, and the edit inserts what the handler leaves in it.
    form->OnKeyPress = [](QObject*, QChar& key) { key = key.toUpper(); };
    editOutside->setFocus();

    QTest::keyClicks(editOutside, QStringLiteral("ab"));

    EXPECT_EQ(editOutside->text(), QStringLiteral("AB"));
}

TEST_F(KeyTest, ControlKeyEventsRunAfterThePreview)
{
    form->KeyPreview = true;
    std::vector<QString> order;
    form->OnKeyPress = [&](QObject*, QChar&) { order.push_back(QStringLiteral("form")); };
    editOutside->OnKeyDown = [&](QObject*, int&, Qt::KeyboardModifiers) { order.push_back(QStringLiteral("edit down")); };
    editOutside->OnKeyPress = [&](QObject*, QChar&) { order.push_back(QStringLiteral("edit press")); };
    editOutside->setFocus();

    QTest::keyClick(editOutside, Qt::Key_X);

    // The form previews the character even before the edit's OnKeyDown, not just before its
    // OnKeyPress.
    EXPECT_EQ(order, (std::vector<QString>{"form", "edit down", "edit press"}));
    EXPECT_EQ(editOutside->text(), QStringLiteral("x"));
}

// Enter moves on as Tab does, except in a memo, which takes it.
class EnterNavigationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<TForm>();
        form->resize(300, 300);
        // Creation order gives the focus order. A disabled edit, a label and a hidden edit stand
        // between first and second, so moving on has to skip all three.
        first = new TEdit(form.get(), QStringLiteral("first"));
        disabled = new TEdit(form.get(), QStringLiteral("disabled"));
        disabled->setEnabled(false);
        label = new TLabel(form.get());
        hidden = new TEdit(form.get(), QStringLiteral("hidden"));
        hidden->hide();
        second = new TEdit(form.get(), QStringLiteral("second"));
        memo = new TMemo(form.get(), QStringLiteral("memo"));
        memo->move(0, 100);
        form->KeyPreview = true;
        form->OnKeyPress = [this](QObject*, QChar& key) {
            QWidget* active = form->ActiveControl();
            // Enter arrives as a carriage return. inherits compares class names along the
            // inheritance chain, so it also matches classes derived from TCustomMemo; with no
            // active control the test is skipped and Enter moves on.
            if (key != QLatin1Char('\r') || (active && active->inherits("TCustomMemo")))
                return;
            // A null character swallows the key, so the edit being left does not see Enter as
            // well.
            key = QChar();
            form->SelectNext(active, true);
        };
        showActive(form.get());
    }

    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<TForm> form;
    TEdit* first = nullptr;
    TEdit* disabled = nullptr;
    TLabel* label = nullptr;
    TEdit* hidden = nullptr;
    TEdit* second = nullptr;
    TMemo* memo = nullptr;
};

TEST_F(EnterNavigationTest, EnterIsSwallowedAndMovesToTheNextControl)
{
    QSignalSpy returns(first, &QLineEdit::returnPressed);
    first->setFocus();

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // Covers only the first edit, and shows that its Enter was swallowed and not merely followed
    // by a focus change.
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(EnterNavigationTest, MemoTakesEnterAsALineBreak)
{
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));

    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("cd"));

    EXPECT_EQ(QApplication::focusWidget(), memo);
    // Text joins the lines with a carriage return and line feed, while Lines gives them without
    // any break.
    EXPECT_EQ(memo->Text(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(memo->Lines(), (QStringList{"ab", "cd"}));
}

TEST_F(EnterNavigationTest, SelectNextFollowsTheFocusChainBothWaysAndWraps)
{
    // The move starts from the control passed in, not from the focused one. Forward from memo, the
    // last, wraps to first, and backward from first wraps to memo.
    form->SelectNext(first, true);
    EXPECT_EQ(QApplication::focusWidget(), second);
    form->SelectNext(second, false);
    EXPECT_EQ(QApplication::focusWidget(), first);
    form->SelectNext(memo, true);
    EXPECT_EQ(QApplication::focusWidget(), first);
    form->SelectNext(first, false);
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST_F(EnterNavigationTest, ClearingTheActiveControlTakesTheFocusAwayFromIt)
{
    int exits = 0;
    second->OnExit = [&](QObject* sender) { exits += sender == second; };
    second->setFocus();

    form->SetActiveControl(nullptr);

    EXPECT_EQ(exits, 1);
    // The focus goes to the form and is not lost, so keys still have a place to arrive.
    EXPECT_EQ(QApplication::focusWidget(), form.get());
}

TEST_F(EnterNavigationTest, ActiveControlFollowsTheFocusEvenWhileInactive)
{
    form->SetActiveControl(second);
    EXPECT_EQ(form->ActiveControl(), second);
    form->SetActiveControl(nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);

    // Never shown, so its edit cannot hold the focus; the form has to remember the active control
    // by itself.
    TForm other;
    auto* edit = new TEdit(&other);
    other.SetActiveControl(edit);
    EXPECT_EQ(other.ActiveControl(), edit);
    EXPECT_FALSE(other.isActiveWindow());
}

} // namespace
