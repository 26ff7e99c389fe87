#pragma once

// The print preview window of a report: the pages as they print, zoom and
// page navigation, print, and "Salvar PDF". Run() blocks until the window
// is closed.

#include "ReportPrinting.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrintPreviewWidget;

class TQRPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    TQRPreview(PrintJob job, QPrinter* printer);

    QAction* SavePdfAction() const { return savePdf_; }
    QPrintPreviewWidget* PreviewWidget() const { return previewWidget_; }

    // Shows the window maximised with the page fitted in it and returns when
    // it closes.
    void Run();
    // Writes the report to a PDF file.
    void SaveAsPdf(const QString& fileName);

private:
    void askAndSavePdf();

    PrintJob job_;
    QAction* savePdf_;
    QPrintPreviewWidget* previewWidget_;
};
