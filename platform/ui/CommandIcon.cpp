#include "CommandIcon.h"

#include "PictureCache.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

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

// One drawing of the module's theme, read from its file when first drawn
// and kept, at each size and mode asked for, for every button that shows
// it. It keeps images, not pixmaps, as it may outlive the application.
class ThemeDrawing {
public:
    explicit ThemeDrawing(QString file) : file_(std::move(file)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode)
    {
        const auto key = std::make_tuple(size.width(), size.height(), int(mode));
        auto kept = images_.find(key);
        if (kept == images_.end())
            kept = images_.emplace(key, image(size, mode)).first;
        return QPixmap::fromImage(kept->second);
    }

private:
    // The drawing as an earlier process kept it, else drawn and kept.
    QImage image(const QSize& size, QIcon::Mode mode)
    {
        if (std::optional<QImage> kept = PictureCache::user().read(file_, size, int(mode)))
            return *std::move(kept);
        const QImage drawn
            = (mode == QIcon::Normal ? render(size) : styled(pixmap(size, QIcon::Normal), mode)).toImage();
        PictureCache::user().write(file_, size, int(mode), drawn);
        return drawn;
    }

    // The drawing scaled into `size`, keeping its proportions, as the
    // theme's scalable pictures are drawn.
    QPixmap render(const QSize& size) const
    {
        QImageReader reader(file_);
        QSize scaled = reader.size();
        if (scaled.isValid())
            scaled.scale(size, Qt::KeepAspectRatio);
        else
            scaled = size;
        if (scaled.isEmpty())
            return {};
        reader.setScaledSize(scaled);
        return QPixmap::fromImage(reader.read());
    }

    static QPixmap styled(const QPixmap& normal, QIcon::Mode mode)
    {
        if (normal.isNull())
            return normal;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
        return generated.isNull() ? normal : generated;
    }

    QString file_;
    std::map<std::tuple<int, int, int>, QImage> images_;
};

// A command's picture from the module's theme, named as the theme names it.
class ThemeDrawingEngine : public QIconEngine {
public:
    ThemeDrawingEngine(QString name, std::shared_ptr<ThemeDrawing> drawing)
        : name_(std::move(name)), drawing_(std::move(drawing))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override { return drawing_->pixmap(size, mode); }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qreal(1);
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        const QSize shown = drawn.size() / ratio;
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                           (rect.height() - shown.height()) / 2),
                                  shown),
                            drawn);
    }

    QString iconName() override { return name_; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ThemeDrawingEngine"); }
    QIconEngine* clone() const override { return new ThemeDrawingEngine(name_, drawing_); }

private:
    QString name_;
    std::shared_ptr<ThemeDrawing> drawing_;
};

// The file of the module theme's 16-pixel drawing of `name`, the one the
// theme's lookup finds for the tool bars' 16-pixel pictures, when the
// module's theme is the theme in force and draws it as a scalable picture;
// else empty, and the theme's lookup decides. Looking in the picture's own
// folder spares reading the theme's whole description at start.
QString moduleThemeFile(const QString& name)
{
    if (QIcon::themeName() != CommandIconTheme)
        return {};
    const QString inTheme = QLatin1String("/") + CommandIconTheme + QLatin1String("/actions/16/") + name;
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (QFile::exists(folder + inTheme + QLatin1String(".png")))
            return {};
        const QString svg = folder + inTheme + QLatin1String(".svg");
        if (QFile::exists(svg))
            return svg;
    }
    return {};
}

// Drawings are kept per file, shared by every button of the same command.
std::shared_ptr<ThemeDrawing> drawingOf(const QString& file)
{
    static QHash<QString, std::shared_ptr<ThemeDrawing>> drawings;
    std::shared_ptr<ThemeDrawing>& drawing = drawings[file];
    if (!drawing)
        drawing = std::make_shared<ThemeDrawing>(file);
    return drawing;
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
    const QString file = moduleThemeFile(picture.themeName);
    if (!file.isEmpty())
        return QIcon(new ThemeDrawingEngine(picture.themeName, drawingOf(file)));
    const QIcon themed = QIcon::fromTheme(picture.themeName);
    if (!themed.isNull())
        return themed;
    return QApplication::style()->standardIcon(picture.standard);
}
