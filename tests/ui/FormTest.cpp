/*
 * Follows a TForm from creation through showing, modal running and closing to its destruction, and
 * checks which events arrive and in what order. Most tests set local flags or append to a local
 * vector from the form's handlers, then compare the record once the call under test is over. Modal
 * tests queue their step with ModalDriver::Enqueue before they call ShowModal, because ShowModal
 * returns only when the form has its result. Tests of deferred freeing call flushDeferredDeletes
 * before they expect a QPointer to be null. The moc include at the end is needed because classes
 * with Q_OBJECT are defined in this source file.
 */
#include "UiTestSupport.h"

#include "Errors.h"
#include "TSpeedButton.h"

#include <QPointer>
#include <functional>
#include <QTimer>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

using FormTest = UiTest;

// A form whose OnCreate needs what the derived constructor built.
class TF_Sample : public TForm {
    Q_OBJECT
public:
    explicit TF_Sample(TComponentOwner* owner) : TForm(owner)
    {
        B_OK = new TSpeedButton(this, QStringLiteral("B_OK"));
        B_OK->SetCaption(QStringLiteral("&OK"));
        B_OK->OnClick = [this](QObject*) { SetModalResult(mrOk); };
        // The handler reads B_OK, so the event must come after this constructor body. Until it
        // runs, createdCaption is empty, which is how the test below tells a missed event.
        OnCreate = [this](QObject*) { createdCaption = B_OK->Caption(); };
    }

    TSpeedButton* B_OK;
    QString createdCaption;
};

TEST_F(FormTest, CreateFormRunsOnCreateOnceTheFormIsBuilt)
{
    // The returned pointer is not owning: the application is the form's owner, so the test deletes
    // nothing.
    TF_Sample* form = CreateForm<TF_Sample>(&Application());

    EXPECT_EQ(form->createdCaption, QStringLiteral("&OK"));
    EXPECT_EQ(form->Owner(), &Application());
}

// Polishing measures captions and loads their fonts: the widgets of a form
// that no one has shown yet wait for its first show, whatever passes of the
// event loop come before it.
TEST_F(FormTest, AHiddenFormsWidgetsArePolishedWhenItIsFirstShown)
{
    TF_Sample* form = CreateForm<TF_Sample>(&Application());
    auto* later = new TSpeedButton(form, QStringLiteral("B_Later"));
    // This pass gives pending polish requests their chance to run. Without it the two false
    // results below would hold even if the form did not hold its widgets back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->testAttribute(Qt::WA_WState_Polished));
    EXPECT_FALSE(form->B_OK->testAttribute(Qt::WA_WState_Polished));
    EXPECT_TRUE(later->testAttribute(Qt::WA_WState_Polished));   // made after the form: Qt's own course

    showActive(form);
    EXPECT_TRUE(form->B_OK->testAttribute(Qt::WA_WState_Polished));
}

TEST_F(FormTest, ShowModalReturnsTheResultAButtonSets)
{
    TF_Sample* form = CreateForm<TF_Sample>(&Application());
    bool wasModalAndVisible = false;
    // Queued first, since nothing after ShowModal runs while the form is modal. The locals
    // captured by reference are still alive then, because the step runs inside that call.
    ModalDriver::Enqueue([&](QWidget* modal) {
        wasModalAndVisible = modal == form && form->IsModal() && form->isVisible();
        form->B_OK->click();
    });

    const int result = form->ShowModal();

    EXPECT_TRUE(wasModalAndVisible);
    EXPECT_EQ(result, mrOk);
    // The form is only hidden after a modal run, not freed, so it may still be read here and could
    // be shown again.
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->IsModal());
}

TEST_F(FormTest, ModalStepRunsOnceTheFormIsActive)
{
    TForm form;
    bool activated = false;
    form.OnActivate = [&](QObject*) { activated = true; };
    bool activeWhenStepRan = false;
    ModalDriver::Enqueue([&](QWidget*) {
        // The flag is copied at the moment the step runs; checking activated after ShowModal would
        // also pass if the activation had come later than the step.
        activeWhenStepRan = activated;
        form.SetModalResult(mrOk);
    });

    form.ShowModal();

    EXPECT_TRUE(activeWhenStepRan);
}

TEST_F(FormTest, ClosingAModalFormAnswersCancel)
{
    TForm form;
    // No modal result is set here, so the mrCancel expected below comes from Close itself.
    ModalDriver::Enqueue([&](QWidget*) { form.Close(); });

    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(FormTest, ShowModalOfAVisibleFormRaises)
{
    TForm form;
    form.Show();

    EXPECT_THROW(form.ShowModal(), vdb::Exception);
}

// Closing goes through OnCloseQuery and OnClose; what they answer decides.
struct CloseCase {
    const char* name;
    bool canClose;
    // What OnClose answers. It has no effect in query_refuses, where OnClose is not reached.
    TCloseAction action;
    bool visibleAfter;
    // When true the form is gone after the flush, so visibleAfter is not checked.
    bool freed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

const CloseCase closeCases[] = {
    {"hide", true, caHide, false, false},
    {"none_stays_open", true, caNone, true, false},
    {"query_refuses", false, caHide, true, false},
    {"free", true, caFree, false, true},
};

class CloseTest : public UiTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, CloseFollowsQueryAndAction)
{
    const CloseCase& c = GetParam();
    QPointer<TForm> form = new TForm(&Application());
    std::vector<QString> events;
    form->OnCloseQuery = [&](QObject*, bool& canClose) {
        events.push_back(QStringLiteral("query"));
        canClose = c.canClose;
    };
    form->OnClose = [&](QObject*, TCloseAction& action) {
        events.push_back(QStringLiteral("close"));
        // The form offers caHide before the handler changes anything, so a handler that leaves the
        // action alone hides the form.
        EXPECT_EQ(action, caHide);
        action = c.action;
    };
    form->Show();

    form->Close();
    // Freeing by caFree is deferred. Without this flush the "free" case would still find the form
    // in place.
    flushDeferredDeletes();

    EXPECT_EQ(form.isNull(), c.freed);
    if (form) {
        EXPECT_EQ(form->isVisible(), c.visibleAfter);
    }
    // A refused query has to end the close before OnClose, so query_refuses expects one event and
    // the other cases two, in this order.
    const std::vector<QString> expected = c.canClose ? std::vector<QString>{"query", "close"}
                                                     : std::vector<QString>{"query"};
    EXPECT_EQ(events, expected);
}

// GoogleTest accepts only letters, digits and underscores in these names, so new entries in
// closeCases must keep to them.
INSTANTIATE_TEST_SUITE_P(Actions, CloseTest, ::testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ModalFormRefusingToCloseStaysInItsLoop)
{
    TForm form;
    // The first OnClose sees 1, refuses and leaves 0; the next sees 0 and keeps the offered
    // action, so the second attempt can end the loop.
    int refusals = 1;
    form.OnClose = [&](QObject*, TCloseAction& action) {
        if (refusals-- > 0)
            action = caNone;
    };
    bool stayedOpen = false;
    ModalDriver::Enqueue([&](QWidget*) {
        form.Close();
        // Once the loop has dealt with the refused close, look and close
        // for good.
        QTimer::singleShot(0, &form, [&] {
            // The refused close must also take its result back to mrNone, as a leftover mrCancel
            // would end the modal loop.
            stayedOpen = form.isVisible() && form.ModalResult() == mrNone;
            form.SetModalResult(mrOk);
        });
    });

    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(FormTest, FailingCloseHandlerOfAModalFormKeepsItOpenAndIsReported)
{
    TForm form;
    std::vector<QObject*> senders;
    Application().OnException = [&](QObject* sender, const std::exception&) { senders.push_back(sender); };
    bool failOnce = true;
    form.OnClose = [&](QObject*, TCloseAction&) {
        // std::exchange hands back the old value and stores false, so the first close throws and
        // the second goes through.
        if (std::exchange(failOnce, false))
            throw vdb::DatabaseError(QStringLiteral("save failed"));
    };
    ModalDriver::Enqueue([&](QWidget*) {
        // The mrOk starts a close whose handler throws, so the form stays open. The timer then
        // sets mrCancel, and that is the result ShowModal returns.
        form.SetModalResult(mrOk);
        QTimer::singleShot(0, &form, [&] { form.SetModalResult(mrCancel); });
    });

    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(senders, std::vector<QObject*>{&form});
}

TEST_F(FormTest, CloseBoxGoesThroughClose)
{
    TForm form;
    bool asked = false;
    form.OnCloseQuery = [&](QObject*, bool& canClose) {
        asked = true;
        canClose = false;
    };
    form.Show();

    // This is QWidget's own close(), which sends the same close event as the window's close box,
    // not the form's Close().
    form.close();

    EXPECT_TRUE(asked);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FormTest, FreedFormRunsOnCloseThenOnDestroy)
{
    std::vector<QString> events;
    auto* form = new TForm(&Application());
    form->OnClose = [&](QObject*, TCloseAction& action) {
        events.push_back(QStringLiteral("close"));
        action = caFree;
    };
    form->OnDestroy = [&](QObject*) { events.push_back(QStringLiteral("destroy")); };
    form->Show();

    form->Close();
    // The mark separates the two steps: OnDestroy must not run inside Close, only once the
    // deferred deletes are handled.
    events.push_back(QStringLiteral("after close"));
    flushDeferredDeletes();

    EXPECT_EQ(events, (std::vector<QString>{"close", "after close", "destroy"}));
    // A freed form also leaves its owner's list, otherwise the owner would later free it a second
    // time.
    EXPECT_EQ(Application().ComponentCount(), 0);
}

TEST_F(FormTest, ReleaseFreesTheFormOnlyOnceTheEventIsDone)
{
    QPointer<TForm> form = new TForm(&Application());
    // Release only asks for the freeing, so code that runs after it in the same event may still
    // use the form.
    form->Release();

    EXPECT_FALSE(form.isNull());
    flushDeferredDeletes();
    EXPECT_TRUE(form.isNull());
}

// A screen whose destroy handler uses a member of its own, as the screens'
// FormDestroy handlers do.
class TF_WithMember : public TForm {
    Q_OBJECT
public:
    // The log is kept by reference and written during destruction, so it has to outlive the form.
    TF_WithMember(TComponentOwner* owner, std::vector<QString>& log) : TForm(owner), log_(log)
    {
        OnDestroy = [this](QObject*) { log_.push_back(member_); };
    }
    // Changes the member first thing in destruction, so an OnDestroy that came after this body
    // would not log "alive".
    ~TF_WithMember() override { member_ = QStringLiteral("gone"); }

private:
    std::vector<QString>& log_;
    QString member_ = QStringLiteral("alive");
};

struct FreeCase {
    const char* name;
    // Each case ends by deleting the owner, whichever way the form went, so nothing is left over
    // and an owner that freed the form twice would show up.
    std::function<void(TForm* owner, TForm* form)> free;
};

void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.name; }

const FreeCase freeCases[] = {
    {"by_its_owner", [](TForm* owner, TForm*) { delete owner; }},
    {"by_release", [](TForm* owner, TForm* form) {
         form->Release();
         // The flush has to come before the owner is deleted; otherwise the owner would do the
         // freeing and this case would repeat the first.
         flushDeferredDeletes();
         delete owner;
     }},
    {"by_free", [](TForm* owner, TForm* form) {
         form->Free();
         delete owner;
     }},
};

class FreeTest : public UiTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeTest, OnDestroyRunsWhileTheDerivedFormIsWhole)
{
    std::vector<QString> log;
    auto* owner = new TForm();
    auto* form = new TF_WithMember(owner, log);

    GetParam().free(owner, form);

    // One single entry also proves that OnDestroy ran once, even where the form was freed before
    // its owner.
    EXPECT_EQ(log, std::vector<QString>{"alive"});
}

INSTANTIATE_TEST_SUITE_P(Paths, FreeTest, ::testing::ValuesIn(freeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, OwnerFreesItsFormsLastCreatedFirst)
{
    std::vector<QString> destroyed;
    auto* owner = new TForm(&Application());
    QPointer<TForm> first = new TForm(owner);
    QPointer<TForm> second = new TForm(owner);
    first->OnDestroy = [&](QObject*) { destroyed.push_back(QStringLiteral("first")); };
    second->OnDestroy = [&](QObject*) { destroyed.push_back(QStringLiteral("second")); };

    delete owner;

    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    // The reverse of creation: while second is being destroyed, first still exists.
    EXPECT_EQ(destroyed, (std::vector<QString>{"second", "first"}));
}

TEST_F(FormTest, OwnedFormsAreTopLevelWindowsNotChildren)
{
    TForm owner;
    auto* owned = new TForm(&owner);

    EXPECT_TRUE(owned->isWindow());
    // Ownership is kept apart from Qt's parent link, so Qt does not delete owned forms as
    // children; the owner has to do it.
    EXPECT_EQ(owned->parent(), nullptr);
    EXPECT_EQ(owned->Owner(), &owner);
}

TEST_F(FormTest, ApplicationFreesWhatItOwnsWhenDestroyed)
{
    QPointer<TForm> form = new TForm(&Application());

    // No flush follows, so the application must free its forms before this call returns.
    DestroyApplication();

    EXPECT_TRUE(form.isNull());
}

TEST_F(FormTest, FormEventsRunInPlatformOrder)
{
    // Declared before the form so that it is destroyed after it; the form's handlers hold a
    // reference to it.
    std::vector<QString> events;
    TForm form;
    form.OnShow = [&](QObject*) { events.push_back(QStringLiteral("show")); };
    form.OnActivate = [&](QObject*) { events.push_back(QStringLiteral("activate")); };
    form.OnHide = [&](QObject*) { events.push_back(QStringLiteral("hide")); };

    showActive(&form);
    form.Hide();

    EXPECT_EQ(events, (std::vector<QString>{"show", "activate", "hide"}));
}

} // namespace

#include "FormTest.moc"
