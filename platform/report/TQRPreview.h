#pragma once

// The print preview window of a report: the pages as they print, zoom and
// page navigation, print, and "Salvar PDF". Run() blocks until the window
// is closed.

#include <QPrintPreviewDialog>

class QAction;
class QPrintPreviewWidget;
class TQuickRep;

class TQRPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    TQRPreview(TQuickRep* report, QPrinter* printer);

    QAction* SavePdfAction() const { return savePdf_; }
    QPrintPreviewWidget* PreviewWidget() const { return previewWidget_; }

    // Shows the window maximised with the page fitted in it and returns when
    // it closes.
    void Run();
    // Writes the report to a PDF file.
    void SaveAsPdf(const QString& fileName);

private:
    void askAndSavePdf();

    TQuickRep* report_;
    QAction* savePdf_;
    QPrintPreviewWidget* previewWidget_;
};
