#pragma once

// The printing side of the report layer: the print preview window and the
// print dialog. It lives in a library of its own, libvprint, together with
// the printing support it needs; a report loads it when it is first
// previewed or printed, so that a program that never prints does not load
// the printing support at all. The library reaches the report only through
// a PrintJob.

#include <QPageLayout>
#include <QString>
#include <functional>

class QObject;
class QPagedPaintDevice;
class QWidget;

// What the printing library needs of a report.
struct PrintJob {
    QString title;
    QPageLayout layout;
    // Draws the report's pages on a device.
    std::function<void(QPagedPaintDevice&)> render;
    // Writes the report to a PDF file.
    std::function<void(const QString&)> exportToPdf;
    // Told of a modal window just before it runs its loop.
    std::function<void(QWidget*)> modalLoopStarting;
    // Runs a handler of the library's windows as the application runs its
    // own: no exception leaves it.
    std::function<void(QObject*, const std::function<void()>&)> guard;
};

class ReportPrinting {
public:
    virtual ~ReportPrinting() = default;
    // Shows the preview window, maximised with the page fitted in it, and
    // returns when it closes.
    virtual void Preview(const PrintJob& job) = 0;
    // Asks for a printer and prints the report on the one chosen.
    virtual void Print(const PrintJob& job) = 0;
};

// The C entry of libvprint: its one ReportPrinting.
inline constexpr const char* kReportPrintingEntry = "vprint_ReportPrinting";
using ReportPrintingEntry = ReportPrinting* (*)();

// The printing library, loaded from the folder of the code that calls this
// at its first call. Throws vdb::Exception when it cannot be loaded.
ReportPrinting& LoadedReportPrinting();
