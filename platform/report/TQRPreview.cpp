/*
 * Extends Qt's preview dialog with an action that saves the report as PDF. The dialog asks for
 * pages through a signal, which is answered by rendering the report on the printer it passes, so
 * preview and print share one drawing path.
 */
#include "TQRPreview.h"

#include "TQuickRep.h"

#include "Guard.h"
#include "ModalDriver.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

TQRPreview::TQRPreview(TQuickRep* report, QPrinter* printer) : QPrintPreviewDialog(printer), report_(report)
{
    setObjectName(QStringLiteral("QRPreview"));
    setWindowTitle(report->ReportTitle);
    // Qt creates this widget inside the dialog and offers no accessor, so it is searched for and
    // may be null.
    previewWidget_ = findChild<QPrintPreviewWidget*>();
    Connect(this, &QPrintPreviewDialog::paintRequested, [this](QPrinter* target) { report_->Render(*target); });

    savePdf_ = new QAction(QStringLiteral("Salvar PDF"), this);
    savePdf_->setObjectName(QStringLiteral("SalvarPDF"));
    savePdf_->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
    Connect(savePdf_, &QAction::triggered, [this] { askAndSavePdf(); });
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf_);
    }
}

void TQRPreview::Run()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    if (previewWidget_) previewWidget_->fitInView();
    // Must come before exec(), which does not return until the window closes.
    ModalDriver::ModalLoopStarting(this);
    exec();
}

void TQRPreview::SaveAsPdf(const QString& fileName)
{
    report_->ExportToPdf(fileName);
}

void TQRPreview::askAndSavePdf()
{
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"),
                                                    report_->ReportTitle + QStringLiteral(".pdf"),
                                                    QStringLiteral("PDF (*.pdf)"));
    if (fileName.isEmpty()) return;
    // "vendas" becomes "vendas.pdf", while "VENDAS.PDF" is kept as it is.
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
    SaveAsPdf(fileName);
}
