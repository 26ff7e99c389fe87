/*
 * Checks the pictures that commands get, with an icon theme and without one. The tests walk one
 * shared list of commands: first the icon names and their uniqueness, then the pixels against the
 * theme's own icon, and last the fallback when no theme can be found. The theme search paths
 * belong to the whole process, so the last test saves them, points them at an empty folder and
 * puts them back.
 */
#include "UiTestSupport.h"

#include "CommandIcon.h"

#include <QIcon>
#include <QTemporaryDir>

namespace {

using CommandIconTest = uitest::UiTest;

// Written by hand, since C++ cannot list an enum's values: a command missing here is not tested.
constexpr TCommand everyCommand[] = {TCommand::New,   TCommand::Edit,  TCommand::Delete, TCommand::Search,
                                     TCommand::Filter, TCommand::Print, TCommand::Save,   TCommand::Exit,
                                     TCommand::OK,     TCommand::Cancel};

TEST_F(CommandIconTest, EveryCommandShowsAPictureOfItsOwnFromTheInstalledTheme)
{
    QStringList names;
    for (const TCommand command : everyCommand) {
        const QIcon icon = CommandIcon(command);
        EXPECT_EQ(icon.name(), CommandIconName(command));
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << CommandIconName(command).toStdString();
        names << icon.name();
    }
    names.removeDuplicates();
    // Two commands sharing a picture would leave fewer names than the ten commands in the list.
    EXPECT_EQ(names.size(), int(std::size(everyCommand)));
}

// The picture drawn, normal and greyed, is the theme's own drawing of the
// command at the tool bars' 16 pixels, pixel for pixel.
TEST_F(CommandIconTest, EveryCommandDrawsTheThemesPictureNormalAndGreyed)
{
    for (const TCommand command : everyCommand) {
        const QIcon icon = CommandIcon(command);
        const QIcon themed = QIcon::fromTheme(CommandIconName(command));
        ASSERT_FALSE(themed.isNull()) << CommandIconName(command).toStdString();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            EXPECT_EQ(icon.pixmap(QSize(16, 16), mode).toImage(), themed.pixmap(QSize(16, 16), mode).toImage())
                << CommandIconName(command).toStdString() << " mode " << int(mode);
    }
}

TEST_F(CommandIconTest, WithoutAnyIconThemeEveryCommandShowsTheStylesPicture)
{
    CommandIcon(TCommand::New);   // the theme is chosen once, at the first picture
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QTemporaryDir noThemes;
    // The folder has to live until the paths are restored, as it is deleted with its object at the
    // end of the test.
    QIcon::setThemeSearchPaths({noThemes.path()});

    for (const TCommand command : everyCommand) {
        const QIcon icon = CommandIcon(command);
        // A name other than the theme's shows that the picture came from elsewhere; the next check
        // makes sure that there still is one.
        EXPECT_NE(icon.name(), CommandIconName(command));
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << CommandIconName(command).toStdString();
    }

    // Reached even after a failed check above, because EXPECT macros do not leave the test.
    QIcon::setThemeSearchPaths(searchPaths);
}

} // namespace
