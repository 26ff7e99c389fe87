#include "CommandIcon.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyle>

namespace {

struct Picture {
    QLatin1StringView themeName;
    QStyle::StandardPixmap standard;
};

Picture pictureOf(TCommand command)
{
    switch (command) {
    case TCommand::New: return {QLatin1StringView("document-new"), QStyle::SP_FileIcon};
    case TCommand::Edit: return {QLatin1StringView("document-edit"), QStyle::SP_FileDialogDetailedView};
    case TCommand::Delete: return {QLatin1StringView("edit-delete"), QStyle::SP_TrashIcon};
    case TCommand::Search: return {QLatin1StringView("edit-find"), QStyle::SP_FileDialogContentsView};
    case TCommand::Filter: return {QLatin1StringView("view-filter"), QStyle::SP_FileDialogListView};
    case TCommand::Print: return {QLatin1StringView("document-print"), QStyle::SP_DriveHDIcon};
    case TCommand::Save: return {QLatin1StringView("document-save"), QStyle::SP_DialogSaveButton};
    case TCommand::Exit: return {QLatin1StringView("application-exit"), QStyle::SP_DialogCloseButton};
    case TCommand::OK: return {QLatin1StringView("dialog-ok"), QStyle::SP_DialogOkButton};
    case TCommand::Cancel: return {QLatin1StringView("dialog-cancel"), QStyle::SP_DialogCancelButton};
    }
    return {QLatin1StringView("document-new"), QStyle::SP_FileIcon};
}

bool noThemeOf(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("hicolor");
}

// Where the desktop names no theme, the module's theme is the theme; else
// it stands behind the desktop's. Platforms without a desktop (offscreen,
// minimal) search no system folder for themes: the folders "icons" of the
// system's data folders are added.
void useCommandIconTheme()
{
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                           QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!searchPaths.contains(folder))
            searchPaths << folder;
    QIcon::setThemeSearchPaths(searchPaths);
    if (noThemeOf(QIcon::themeName()))
        QIcon::setThemeName(CommandIconTheme);
    else if (noThemeOf(QIcon::fallbackThemeName()))
        QIcon::setFallbackThemeName(CommandIconTheme);
}

} // namespace

QString CommandIconName(TCommand command)
{
    return pictureOf(command).themeName;
}

QIcon CommandIcon(TCommand command)
{
    static const bool themeChosen = (useCommandIconTheme(), true);
    (void)themeChosen;
    const Picture picture = pictureOf(command);
    const QIcon themed = QIcon::fromTheme(picture.themeName);
    if (!themed.isNull())
        return themed;
    return QApplication::style()->standardIcon(picture.standard);
}
