// libvprint's entry: the preview window and the print dialog over a
// PrintJob.

#include "ReportPrinting.h"
#include "TQRPreview.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

void setUp(QPrinter& printer, const PrintJob& job)
{
    // Set before either dialog is built on the printer, so that both start from the report's own
    // page.
    printer.setPageLayout(job.layout);
    printer.setDocName(job.title);
}

class PrintLibrary final : public ReportPrinting {
public:
    void Preview(const PrintJob& job) override
    {
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, job);
        TQRPreview preview(job, &printer);
        preview.Run();
    }

    void Print(const PrintJob& job) override
    {
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, job);
        QPrintDialog dialog(&printer);
        // Must come before exec, which blocks until the dialog closes. Cancelling it renders
        // nothing.
        job.modalLoopStarting(&dialog);
        if (dialog.exec() == QDialog::Accepted) job.render(printer);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ReportPrinting* vprint_ReportPrinting() noexcept
{
    // Built on the first call and shared by later ones; callers get a pointer they must not
    // delete.
    static PrintLibrary library;
    return &library;
}
