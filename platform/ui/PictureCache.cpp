/*
 * Stores drawn images as files named by a hash of everything the drawing depends on. A file holds
 * a fixed header, then width, height, format and bytes per line, then the raw pixel lines. The
 * reader checks all of these against the file's length before it takes any pixels, and answers
 * nullopt on a mismatch, which callers treat as not kept.
 */
#include "PictureCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QByteArray header("vui picture 1\n");
constexpr int largestSide = 1024;   // tool bar pictures are far smaller

// `rest` is the number of bytes left after the fields. A 16 x 16 picture of 32-bit pixels has 64
// bytes per line, so exactly 1024 must remain; a cut or overlong file fails.
bool plausible(int width, int height, QImage::Format format, qsizetype bytesPerLine, qint64 rest)
{
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide) return false;
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats) return false;
    // Qt itself tells the line length for this shape. The sides were limited first, so damaged
    // fields cannot ask for a huge image.
    const QImage shape(width, height, format);
    return !shape.isNull() && shape.bytesPerLine() == bytesPerLine && rest == qint64(bytesPerLine) * height;
}

} // namespace

PictureCache::PictureCache(QString folder) : folder_(std::move(folder)) {}

PictureCache& PictureCache::user()
{
    static PictureCache cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                              + QStringLiteral("/vui-pictures"));
    return cache;
}

QString PictureCache::pathFor(const QString& file, const QSize& size, int mode) const
{
    const QFileInfo info(file);
    // Any part that changes gives another file name, so an outdated drawing is not found rather
    // than detected.
    const QString key = QStringList{info.absoluteFilePath(), QString::number(info.size()),
                                    QString::number(info.lastModified().toMSecsSinceEpoch()),
                                    QString::number(size.width()), QString::number(size.height()),
                                    QString::number(mode), QString::fromLatin1(qVersion())}
                            .join(u'\n');
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + u'/' + QString::fromLatin1(digest) + QStringLiteral(".picture");
}

std::optional<QImage> PictureCache::read(const QString& file, const QSize& size, int mode) const
{
    QFile kept(pathFor(file, size, mode));
    if (!kept.open(QIODevice::ReadOnly) || kept.read(header.size()) != header) return std::nullopt;
    QDataStream in(&kept);
    qint32 width = 0, height = 0, format = 0;
    qint64 bytesPerLine = 0;
    in >> width >> height >> format >> bytesPerLine;
    if (in.status() != QDataStream::Ok
        || !plausible(width, height, QImage::Format(format), bytesPerLine, kept.size() - kept.pos()))
        return std::nullopt;
    QImage image(width, height, QImage::Format(format));
    for (int line = 0; line < height; ++line)
        if (kept.read(reinterpret_cast<char*>(image.scanLine(line)), bytesPerLine) != bytesPerLine)
            return std::nullopt;
    return image;
}

void PictureCache::write(const QString& file, const QSize& size, int mode, const QImage& image) const
{
    if (image.isNull() || !QDir().mkpath(folder_)) return;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a reader does not
    // meet a half-written picture.
    QSaveFile kept(pathFor(file, size, mode));
    if (!kept.open(QIODevice::WriteOnly)) return;
    kept.write(header);
    QDataStream out(&kept);
    out << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
        << qint64(image.bytesPerLine());
    for (int line = 0; line < image.height(); ++line)
        kept.write(reinterpret_cast<const char*>(image.constScanLine(line)), image.bytesPerLine());
    kept.commit();
}
