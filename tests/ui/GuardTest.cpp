/*
 * Makes Qt call into code that throws and checks where the failure ends up: in
 * Application().OnException, with the object whose event failed, or in an error box. The fixture's
 * handler collects what is reported, and its MessageResponder records the boxes, so a test
 * triggers one failure and then looks at both. The parameterized cases run the same check over
 * several ways in from Qt. The remaining tests cover silent aborts, a missing or failing handler,
 * a thrown value that is no exception, and the results of Connect and Guard.
 */
#include "UiTestSupport.h"

#include "EAbort.h"
#include "Guard.h"
#include "TEdit.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"

#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

struct Reported {
    // Only compared by address, so it does not matter who owns the object.
    QObject* sender;
    QString message;
};

class GuardTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<TForm>();
        form->resize(300, 200);
        // Installed for each test after the base set-up; a test that wants the error box instead
        // replaces it or sets it to nullptr.
        Application().OnException = [this](QObject* sender, const std::exception& e) {
            reported.push_back({sender, ExceptionMessage(e)});
        };
    }

    void TearDown() override
    {
        // Reset by hand because the unique_ptr would otherwise keep the form until the fixture is
        // destroyed, after UiTest::TearDown has run.
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<TForm> form;
    std::vector<Reported> reported;
    // Lives as long as the fixture, so an empty Calls() means that no box came up during the whole
    // test.
    MessageResponder responder;
};

[[noreturn]] void fail(const char* what)
{
    throw vdb::DatabaseError(QString::fromLatin1(what));
}

// Each case makes Qt call into code that throws, and names the object whose
// event failed.
struct GuardCase {
    const char* name;
    // Returns the object expected as sender. It belongs to the form or is the form, so it is still
    // there when the test compares it.
    std::function<QObject*(TForm& form)> trigger;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

const GuardCase guardCases[] = {
    {"button click",
     [](TForm& form) -> QObject* {
         auto* button = new TSpeedButton(&form, QStringLiteral("B_Test"));
         button->OnClick = [](QObject*) { fail("button click"); };
         button->click();
         return button;
     }},
    {"menu shortcut",
     [](TForm& form) -> QObject* {
         auto* menu = new TPopupMenu(&form);
         auto* item = new TMenuItem(menu, QStringLiteral("Grava1"));
         item->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_S));
         item->OnClick = [](QObject*) { fail("menu shortcut"); };
         form.SetPopupMenu(menu);
         auto* edit = new TEdit(&form);
         // The edit can take the focus only in an active window, so the form is shown before
         // setFocus.
         showActive(&form);
         edit->setFocus();
         QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
         // The key goes to the edit, but the failing event is the item's OnClick, so the item is
         // the sender.
         return item;
     }},
    {"timer",
     [](TForm& form) -> QObject* {
         auto* timer = new QTimer(&form);
         timer->setSingleShot(true);
         bool fired = false;
         Connect(timer, &QTimer::timeout, [&fired] {
             // Set before the throw, since fail does not return; otherwise the loop below would
             // use up its passes.
             fired = true;
             fail("timer");
         });
         timer->start(0);
         // The limit of 100 passes lets a timer that does not fire fail the test rather than hang
         // it.
         for (int i = 0; i < 100 && !fired; ++i)
             QCoreApplication::processEvents();
         return timer;
     }},
    {"key event",
     [](TForm& form) -> QObject* {
         auto* edit = new TEdit(&form);
         edit->OnKeyDown = [](QObject*, int&, Qt::KeyboardModifiers) { fail("key event"); };
         QTest::keyClick(edit, Qt::Key_A);
         return edit;
     }},
    {"close box",
     [](TForm& form) -> QObject* {
         form.OnClose = [](QObject*, TCloseAction&) { fail("close box"); };
         form.show();
         form.close();
         return &form;
     }},
    {"show",
     [](TForm& form) -> QObject* {
         form.OnShow = [](QObject*) { fail("show"); };
         form.show();
         return &form;
     }},
};

class GuardCaseTest : public GuardTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardCaseTest, ExceptionReachesTheHandlerWithItsSender)
{
    const GuardCase& c = GetParam();
    QObject* sender = c.trigger(*form);

    // An assertion that stops the test, because the next lines index the first entry. Two reports
    // of one failure would be wrong as well.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].sender, sender);
    // Each case throws its own name as the message, so a report from some other failure would not
    // match.
    EXPECT_EQ(reported[0].message, QString::fromLatin1(c.name));
    EXPECT_TRUE(responder.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryEntryFromQt, GuardCaseTest, ::testing::ValuesIn(guardCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // The names contain spaces because they double as messages, and
                             // GoogleTest does not allow spaces: "button click" becomes
                             // "button_click".
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST_F(GuardTest, SilentAbortIsSwallowedWithOrWithoutHandler)
{
    auto* button = new TSpeedButton(form.get());
    button->OnClick = [](QObject*) { Abort(); };

    button->click();
    // The second click covers the path that would otherwise open an error box; the abort must stay
    // silent there too.
    Application().OnException = nullptr;
    button->click();

    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(responder.Calls().empty());
}

TEST_F(GuardTest, WithoutHandlerTheMessageGoesToAnErrorBox)
{
    Application().OnException = nullptr;
    auto* button = new TSpeedButton(form.get());
    button->OnClick = [](QObject*) { fail("ORA-00001: unique constraint"); };

    button->click();

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("ORA-00001: unique constraint"));
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
    EXPECT_EQ(responder.Calls()[0].Buttons, TMsgDlgButtons(mbOK));
}

TEST_F(GuardTest, SomethingThatIsNoExceptionGoesToTheErrorBoxNotToTheHandler)
{
    auto* button = new TSpeedButton(form.get());
    // An int cannot be passed on as a std::exception, so the handler is left out and the box has
    // to supply a text of its own.
    button->OnClick = [](QObject*) { throw 42; };

    button->click();

    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
    EXPECT_FALSE(responder.Calls()[0].Text.isEmpty());
}

TEST_F(GuardTest, FailingHandlerShowsItsOwnFailureInTheErrorBox)
{
    // The handler itself throws while it deals with "original". One box appears, with the later
    // message, and the failure goes no further.
    Application().OnException = [](QObject*, const std::exception&) { fail("server unreachable"); };
    auto* button = new TSpeedButton(form.get());
    button->OnClick = [](QObject*) { fail("original"); };

    button->click();

    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("server unreachable"));
}

TEST_F(GuardTest, ConnectPassesTheSignalArgumentsOrNone)
{
    auto* edit = new TEdit(form.get());
    QString seen;
    int calls = 0;
    // Two connections to one signal: this callable takes the new text, the next takes no argument.
    // One setText emits textChanged once, hence the count of 1.
    Connect(edit, &QLineEdit::textChanged, [&seen](const QString& text) { seen = text; });
    Connect(edit, &QLineEdit::textChanged, [&calls] { ++calls; });

    edit->setText(QStringLiteral("abc"));

    EXPECT_EQ(seen, QStringLiteral("abc"));
    EXPECT_EQ(calls, 1);
}

TEST_F(GuardTest, GuardTellsWhetherTheCallFinished)
{
    EXPECT_TRUE(Guard(form.get(), [] {}));
    // A failed call is reported with the first argument as sender, and the false result lets the
    // caller skip what depended on it.
    EXPECT_FALSE(Guard(form.get(), [] { fail("x"); }));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].sender, form.get());
}

} // namespace
