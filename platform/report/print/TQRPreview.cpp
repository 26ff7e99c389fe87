/*
 * Extends Qt's preview dialog with a PDF button and feeds it from a PrintJob. Painting and saving
 * both go through the job's callbacks, wrapped in its guard when Qt signals start them, and Run
 * blocks in the modal loop.
 */
#include "TQRPreview.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

TQRPreview::TQRPreview(PrintJob job, QPrinter* printer) : QPrintPreviewDialog(printer), job_(std::move(job))
{
    setObjectName(QStringLiteral("QRPreview"));
    setWindowTitle(job_.title);
    previewWidget_ = findChild<QPrintPreviewWidget*>();
    // Qt asks for the pages whenever the preview must be rebuilt, so the job's render can run
    // several times for one window.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { job_.guard(this, [&] { job_.render(*target); }); });

    savePdf_ = new QAction(QStringLiteral("Salvar PDF"), this);
    savePdf_->setObjectName(QStringLiteral("SalvarPDF"));
    savePdf_->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
    connect(savePdf_, &QAction::triggered, this, [this] { job_.guard(this, [this] { askAndSavePdf(); }); });
    // The tool bar is Qt's own child widget; if none is found, the action exists without a button.
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf_);
    }
}

void TQRPreview::Run()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    if (previewWidget_) previewWidget_->fitInView();
    job_.modalLoopStarting(this);
    exec();
}

void TQRPreview::SaveAsPdf(const QString& fileName)
{
    job_.exportToPdf(fileName);
}

void TQRPreview::askAndSavePdf()
{
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"),
                                                    job_.title + QStringLiteral(".pdf"),
                                                    QStringLiteral("PDF (*.pdf)"));
    // An empty name means the user cancelled.
    if (fileName.isEmpty()) return;
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
    SaveAsPdf(fileName);
}
