#pragma once

// Reads back what a report wrote to PDF, with poppler's command-line tools:
// page count and size, the text of a page, a picture of the pages.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace reporttest {

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfPages {
    int count = 0;
    QSizeF sizePoints;   // of the first page
    bool landscape() const { return sizePoints.width() > sizePoints.height(); }
};

inline PdfPages pdfPages(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    PdfPages pages;
    const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (count.hasMatch()) pages.count = count.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch()) pages.sizePoints = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return pages;
}

// The text of one page (1-based), or of every page with 0, laid out as
// printed.
inline QString pdfText(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0) arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << path << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), arguments);
}

// The lines of a page's text, blanks at both ends removed, empty ones left
// out.
inline QStringList pdfLines(const QString& path, int page = 0)
{
    QStringList lines;
    for (const QString& line : pdfText(path, page).split(QLatin1Char('\n'))) {
        const QString trimmed = line.simplified();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines;
}

// When REPORT_PICTURES names a folder, the pages are also written there as
// PNG files (for a person to look at).
inline void keepPictures(const QString& pdf, const QString& name)
{
    const QString folder = qEnvironmentVariable("REPORT_PICTURES");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), pdf,
                                         QDir(folder).filePath(name)});
}

} // namespace reporttest
