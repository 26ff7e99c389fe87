#include "UiTestSupport.h"

#include "CommandIcon.h"

#include <QIcon>
#include <QTemporaryDir>

namespace {

using CommandIconTest = uitest::UiTest;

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
    EXPECT_EQ(names.size(), int(std::size(everyCommand)));
}

TEST_F(CommandIconTest, WithoutAnyIconThemeEveryCommandShowsTheStylesPicture)
{
    CommandIcon(TCommand::New);   // the theme is chosen once, at the first picture
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QTemporaryDir noThemes;
    QIcon::setThemeSearchPaths({noThemes.path()});

    for (const TCommand command : everyCommand) {
        const QIcon icon = CommandIcon(command);
        EXPECT_NE(icon.name(), CommandIconName(command));
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << CommandIconName(command).toStdString();
    }

    QIcon::setThemeSearchPaths(searchPaths);
}

} // namespace
