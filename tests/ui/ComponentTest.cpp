/*
 * Checks how components are owned, found, freed and moved between owners, and how buttons, menus,
 * memos, tab sheets, the data module and the application window behave. The tests build their
 * components on a form that the fixture makes afresh for each test, and that form frees what it
 * still owns when the test ends. Components nested in panels, bars or menus still count as the
 * form's own, which several tests rely on. The tests on freeing and moving take a component out of
 * its owner and then check both sides.
 */
#include "UiTestSupport.h"

#include "Errors.h"
#include "TBevel.h"
#include "TDataModule.h"
#include "TEdit.h"
#include "TMemo.h"
#include "TMenuItem.h"
#include "TPageControl.h"
#include "TTabSheet.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TsiLang.h"

#include <QPointer>
#include <memory>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

class ComponentTest : public UiTest {
protected:
    // The form goes before the base fixture is torn down, so its components are destroyed while
    // the base's set-up still stands.
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
};

// Lists only the direct components of the owner, in the order the owner keeps them, so a
// comparison checks order as well as membership.
QStringList namesOf(const TComponentOwner& owner)
{
    QStringList names;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        names << owner.Components(i)->objectName();
    return names;
}

// A button class of a screen of its own: same kind, other class name.
class TOwnSpeedButton : public TSpeedButton {
    Q_OBJECT
public:
    using TSpeedButton::TSpeedButton;
};

TEST_F(ComponentTest, ComponentsBelongToTheirFormInCreationOrder)
{
    // The bar sits in the panel and the button in the bar, yet all of them have to appear in the
    // form's one flat list. The constructor's argument is the place a component goes to, not
    // necessarily its owner.
    auto* panel = new TPanel(form.get(), QStringLiteral("Panel_ToolBar"));
    auto* bar = new TToolBar(panel, QStringLiteral("ToolBar1"));
    new TSpeedButton(bar, QStringLiteral("B_Novo"));
    auto* menu = new TPopupMenu(form.get(), QStringLiteral("PopupMenu1"));
    new TMenuItem(menu, QStringLiteral("Novo1"));
    new TsiLang(form.get(), nullptr, {}, QStringLiteral("siLang"));

    EXPECT_EQ(namesOf(*form), (QStringList{"Panel_ToolBar", "ToolBar1", "B_Novo", "PopupMenu1", "Novo1", "siLang"}));
    EXPECT_EQ(OwnerOf(menu->Items(0)), form.get());
}

TEST_F(ComponentTest, ClassNamesAreThePlatformNames)
{
    auto* button = new TSpeedButton(form.get());
    auto* own = new TOwnSpeedButton(form.get());
    auto* item = new TMenuItem(new TPopupMenu(form.get()));

    EXPECT_STREQ(button->metaObject()->className(), "TSpeedButton");
    EXPECT_STREQ(item->metaObject()->className(), "TMenuItem");
    // The meta-object gives the derived name only because the class has its own Q_OBJECT; without
    // the macro this would read TSpeedButton.
    EXPECT_STREQ(own->metaObject()->className(), "TOwnSpeedButton");
    EXPECT_TRUE(own->inherits("TSpeedButton"));
}

TEST_F(ComponentTest, FindComponentIgnoresCase)
{
    auto* edit = new TEdit(form.get(), QStringLiteral("Word_Search"));

    EXPECT_EQ(form->FindComponent(QStringLiteral("word_search")), edit);
    EXPECT_EQ(form->FindComponent(QStringLiteral("nothing")), nullptr);
}

TEST_F(ComponentTest, ComponentFreedEarlierLeavesItsOwner)
{
    new TBevel(form.get(), QStringLiteral("Bevel_Panel"));
    auto* edit = new TEdit(form.get(), QStringLiteral("edit"));

    // The edit has to take itself off the form's list. A stale entry would be named below and
    // freed a second time with the form.
    delete edit;

    EXPECT_EQ(namesOf(*form), QStringList{"Bevel_Panel"});
}

TEST_F(ComponentTest, RemovedComponentIsNotFreedByItsFormer)
{
    auto* owner = new TForm();
    // QPointer turns null when its object is destroyed, so the test can tell whether the form
    // survived without touching freed memory.
    QPointer<TForm> owned = new TForm(owner);
    owner->RemoveComponent(owned);

    delete owner;

    ASSERT_FALSE(owned.isNull());
    EXPECT_EQ(owned->Owner(), nullptr);
    // After RemoveComponent nobody owns this form, so the test has to free it.
    delete owned.data();
}

TEST_F(ComponentTest, InsertingMovesAComponentToItsNewOwner)
{
    // This owner is destroyed at the end of the test, before the fixture's form. The moved
    // component must be off its list by then, as the fixture's form is to free it.
    TForm first;
    QPointer<TForm> owned = new TForm(&first);

    form->InsertComponent(owned);

    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(owned->Owner(), form.get());
}

TEST_F(ComponentTest, FindComponentAlsoFindsPlainChildrenOfTheOwner)
{
    // A bare QObject is no component, so it can be found only through the form's QObject children.
    // The search ignores case here as well.
    auto* dataSet = new QObject(form.get());
    dataSet->setObjectName(QStringLiteral("MainTable"));

    EXPECT_EQ(form->FindComponent(QStringLiteral("maintable")), dataSet);
}

// A data module as the shared one is made: its creation handler fails, the
// failure is shown, and the module is there all the same.
class TSampleDataModule : public TDataModule {
    Q_OBJECT
public:
    explicit TSampleDataModule(TComponentOwner* owner) : TDataModule(owner)
    {
        // The constructor only stores the handler. The exception comes when the handler is run, so
        // the module is already fully built and can stay.
        OnCreate = [](QObject*) { throw vdb::Exception(QStringLiteral("translation file unreadable")); };
    }
};

TEST_F(ComponentTest, DataModuleCreationFailureIsShownAndTheModuleStays)
{
    // Has to exist before the module is created, so that it can answer the message the failure
    // raises.
    MessageResponder responder;

    auto* module = CreateForm<TSampleDataModule>(&Application());

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("translation file unreadable"));
    EXPECT_EQ(module->Owner(), &Application());
}

TEST_F(ComponentTest, ApplicationWindowIsCreatedOnce)
{
    // Needs a start without a window: one left over from earlier would fail the test here.
    EXPECT_FALSE(Application().HandleAllocated());

    Application().CreateHandle();
    QWidget* window = Application().Handle();
    Application().CreateHandle();

    EXPECT_TRUE(Application().HandleAllocated());
    // The second CreateHandle has to keep the first window, or pointers already handed out would
    // go stale.
    EXPECT_EQ(Application().Handle(), window);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ComponentTest, ButtonClickRunsTheHandlerBoundNow)
{
    auto* button = new TSpeedButton(form.get());
    QStringList calls;
    button->OnClick = [&](QObject*) { calls << QStringLiteral("base"); };
    // Assigning replaces the earlier handler instead of adding to it, so "base" must not appear in
    // the calls.
    button->OnClick = [&](QObject* sender) { calls << (sender == button ? "derived" : "wrong sender"); };
    // Click runs the handler even on a disabled button, unlike a menu item's Click in the next
    // test.
    button->SetEnabled(false);

    button->Click();

    EXPECT_EQ(calls, QStringList{"derived"});
}

TEST_F(ComponentTest, MenuItemClickRunsOnlyWhenEnabled)
{
    auto* item = new TMenuItem(new TPopupMenu(form.get()));
    int clicks = 0;
    item->OnClick = [&](QObject*) { ++clicks; };

    item->Click();
    item->SetEnabled(false);
    item->Click();

    // Only the click made while the item was enabled counts.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ComponentTest, DashCaptionMakesASeparator)
{
    auto* menu = new TPopupMenu(form.get());
    auto* n1 = new TMenuItem(menu, QStringLiteral("N1"));
    auto* item = new TMenuItem(menu, QStringLiteral("Sair1"));
    n1->SetCaption(QStringLiteral("-"));
    item->SetCaption(QStringLiteral("&Sair"));
    item->SetShortCut(QKeySequence(Qt::Key_Escape));

    EXPECT_TRUE(n1->IsSeparator());
    EXPECT_FALSE(item->IsSeparator());
    EXPECT_EQ(item->Caption(), QStringLiteral("&Sair"));
    // The separator is an item like the others and takes up a place in the count.
    EXPECT_EQ(menu->Count(), 2);
    EXPECT_EQ(menu->FindShortCut(QKeyCombination(Qt::Key_Escape)), item);
}

TEST_F(ComponentTest, MemoTakesAnyLineBreaksAndGivesCarriageReturnLineFeed)
{
    auto* memo = new TMemo(form.get());

    // Mixes line feed, carriage return with line feed, and a lone carriage return. The break at
    // the end closes the fourth line and does not start an empty fifth one.
    memo->SetText(QStringLiteral("ORA-00001\nunique\r\nconstraint\rviolated\n"));

    EXPECT_EQ(memo->Lines(), (QStringList{"ORA-00001", "unique", "constraint", "violated"}));
    EXPECT_EQ(memo->Text(), QStringLiteral("ORA-00001\r\nunique\r\nconstraint\r\nviolated\r\n"));
}

TEST_F(ComponentTest, TabSheetsArePagesWithCaptions)
{
    auto* pages = new TPageControl(form.get());
    auto* origem = new TTabSheet(pages, QStringLiteral("tsOrigem"));
    auto* derivados = new TTabSheet(pages, QStringLiteral("tsDerivados"));
    origem->SetCaption(QStringLiteral("Origem"));
    derivados->SetCaption(QStringLiteral("Derivados"));
    int changes = 0;
    // Bound after the sheets are added, so the count covers only the change of page below.
    pages->OnChange = [&](QObject*) { ++changes; };

    pages->SetActivePage(derivados);

    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->Pages(0), origem);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Derivados"));
    EXPECT_EQ(pages->ActivePage(), derivados);
    EXPECT_EQ(derivados->PageIndex(), 1);
    EXPECT_EQ(changes, 1);
    // The sheet was created on the page control, but its owner is the form.
    EXPECT_EQ(OwnerOf(derivados), form.get());
}

} // namespace

#include "ComponentTest.moc"
