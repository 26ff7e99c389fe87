#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Drawings of picture files kept on disk, so that a later process shows a
// picture without reading and drawing its file again (a scalable picture is
// drawn by an image plug-in that Qt loads at the first drawing of the
// process). A kept drawing stands for its file as it was: the file's path,
// size and time of change, the size and mode drawn and the Qt version make
// its key, so a changed file, or another Qt, is drawn afresh. Keeping is a
// saving only: a drawing that cannot be written or read back whole is
// simply drawn again.
class PictureCache {
public:
    explicit PictureCache(QString folder);

    // The cache in the user's cache folder.
    static PictureCache& user();

    std::optional<QImage> read(const QString& file, const QSize& size, int mode) const;
    void write(const QString& file, const QSize& size, int mode, const QImage& image) const;

private:
    QString pathFor(const QString& file, const QSize& size, int mode) const;

    QString folder_;
};
