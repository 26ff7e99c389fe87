/*
 * Checks that PictureCache hands back a kept drawing only for the same unchanged source file, size
 * and mode, and otherwise returns an empty optional. The fixture has two temporary folders, one
 * for the source file and one for the kept drawings. The source is never rendered: the pixels come
 * from drawing(), which gives the same image at every call and so also serves as the expected
 * value.
 */
#include "PictureCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A drawing with transparent, half-covered and opaque pixels, in the format
// a tool bar picture is drawn in.
QImage drawing()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // Alpha reaches both ends of its range: 0 at (0, 0) and 255 at (6, 3), where 6 * 37 + 3 * 11 =
    // 255.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, QColor(x * 16, y * 16, 200, (x * 37 + y * 11) % 256));
    return image;
}

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(source());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg/>");
    }

    QString source() const { return files_.filePath(QStringLiteral("picture.svg")); }
    // Gives an empty path unless exactly one file is kept; opening that path then fails the
    // caller's ASSERT_TRUE.
    QString keptFile() const
    {
        const QStringList kept = QDir(folder_.path()).entryList(QDir::Files);
        return kept.size() == 1 ? folder_.filePath(kept.front()) : QString();
    }

    QTemporaryDir files_;
    QTemporaryDir folder_;
    // Declared after folder_, since members are initialised in this order and the cache needs the
    // folder's path.
    PictureCache cache_{folder_.path()};
};

TEST_F(PictureCacheTest, AKeptDrawingIsReadBackPixelForPixelInItsFormat)
{
    cache_.write(source(), QSize(16, 16), 0, drawing());

    const std::optional<QImage> read = cache_.read(source(), QSize(16, 16), 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(*read, drawing());
}

TEST_F(PictureCacheTest, AnotherSizeModeOrFileIsNotTheKeptDrawing)
{
    cache_.write(source(), QSize(16, 16), 0, drawing());

    EXPECT_FALSE(cache_.read(source(), QSize(22, 22), 0).has_value());
    EXPECT_FALSE(cache_.read(source(), QSize(16, 16), 1).has_value());
    EXPECT_FALSE(cache_.read(files_.filePath(QStringLiteral("other.svg")), QSize(16, 16), 0).has_value());
}

TEST_F(PictureCacheTest, AChangedFileIsDrawnAfresh)
{
    cache_.write(source(), QSize(16, 16), 0, drawing());
    QFile file(source());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file grows from 6 to 22 bytes, so it differs even where the time stamp is too coarse to
    // show the change.
    file.write("<!-- changed -->");
    file.close();

    EXPECT_FALSE(cache_.read(source(), QSize(16, 16), 0).has_value());
}

// A kept file that was cut short or spoilt is not read as a drawing.
struct SpoiltCase {
    const char* name;
    void (*spoil)(QByteArray& bytes);
};

TEST_F(PictureCacheTest, ASpoiltKeptFileIsNotRead)
{
    const SpoiltCase cases[] = {
        {"cut short", [](QByteArray& bytes) { bytes.chop(1); }},
        {"longer", [](QByteArray& bytes) { bytes.append('x'); }},
        {"another header", [](QByteArray& bytes) { bytes[0] = 'X'; }},
        {"empty", [](QByteArray& bytes) { bytes.clear(); }},
        {"huge width", [](QByteArray& bytes) { bytes[14] = char(0x7f); }},
    };
    for (const SpoiltCase& c : cases) {
        // Written anew each round, so the damage of one case does not carry over into the next.
        cache_.write(source(), QSize(16, 16), 0, drawing());
        QFile kept(keptFile());
        ASSERT_TRUE(kept.open(QIODevice::ReadWrite)) << c.name;
        QByteArray bytes = kept.readAll();
        c.spoil(bytes);
        // Emptied and rewound before writing: readAll left the position at the end, and a shorter
        // result would otherwise keep the old tail.
        kept.resize(0);
        kept.seek(0);
        kept.write(bytes);
        kept.close();

        EXPECT_FALSE(cache_.read(source(), QSize(16, 16), 0).has_value()) << c.name;
    }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeMadeKeepsNothingAndReadsNothing)
{
    // The path runs through a regular file, so no folder can be created there.
    const PictureCache nowhere(source() + QStringLiteral("/inside-a-file"));
    nowhere.write(source(), QSize(16, 16), 0, drawing());
    EXPECT_FALSE(nowhere.read(source(), QSize(16, 16), 0).has_value());
}

} // namespace
