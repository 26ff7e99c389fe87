/*
 * Checks that Clipboard() and Screen() work on Qt's own application-wide clipboard, override
 * cursor and active window. That state outlives a single test, so the cursor tests finish by
 * setting crDefault.
 */
#include "UiTestSupport.h"

#include "TClipboard.h"
#include "TScreen.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

#include <ostream>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

using ScreenTest = UiTest;

TEST_F(ScreenTest, ClipboardTextIsTheSystemClipboard)
{
    const QString text = QStringLiteral("****** Mensagem Exibida ******\r\nErro\r\n");

    Clipboard().SetAsText(text);

    EXPECT_EQ(Clipboard().AsText(), text);
    // Asked of Qt directly, to show that the text is not merely kept inside Clipboard().
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

// The override cursor shows the shape set last; the default cursor removes
// the override however often a shape was set.
struct CursorCase {
    const char* name;
    TCursor cursor;
    Qt::CursorShape shape;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorTest : public UiTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, ShapeOverridesUntilDefaultComesBack)
{
    const CursorCase& c = GetParam();

    Screen().SetCursor(c.cursor);
    // Qt keeps override cursors on a stack, where two pushes need two restores; after setting the
    // shape twice, a single crDefault must still leave none.
    Screen().SetCursor(c.cursor);

    EXPECT_EQ(Screen().Cursor(), c.cursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.shape);

    Screen().SetCursor(crDefault);
    EXPECT_EQ(Screen().Cursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorTest,
                         ::testing::Values(CursorCase{"hourglass", crHourGlass, Qt::WaitCursor},
                                           CursorCase{"sql_wait", crSQLWait, Qt::BusyCursor}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, ChangingBetweenShapesKeepsOneOverride)
{
    Screen().SetCursor(crHourGlass);
    // Going from one shape to another must not leave the hourglass underneath, or it would come
    // back after the reset.
    Screen().SetCursor(crSQLWait);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);

    Screen().SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ScreenTest, ActiveFormIsTheActiveWindow)
{
    TForm form;
    // ActiveForm depends on which window is active, so the form is activated as well as shown.
    showActive(&form);

    EXPECT_EQ(Screen().ActiveForm(), &form);
}

} // namespace
