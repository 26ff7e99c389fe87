#pragma once

// A banded report: page header, column header, one detail band per row of
// its data set, page footer. Pages are drawn with QPainter on any paged
// device: the preview window, a printer, a PDF file.
//
// Geometry of bands and printables is in the report's units: screen pixels
// at 96 dots per inch, or millimetres. The page's printable width in those
// units is what the bands measure their right edge against.

#include "TComponentOwner.h"
#include "TDBPipeline.h"
#include "TQRBand.h"

#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
struct PrintJob;
namespace vdb {
class TDataSet;
}

enum class TQRUnits { Pixels, Millimetres };

class TQuickRep : public QObject, public TComponentOwner {
    Q_OBJECT
public:
    using TReportBeforePrintEvent = std::function<void(TQuickRep* Sender, bool& PrintReport)>;

    // `owner` (may be null) frees the report unless its creator does first.
    TQuickRep(TComponentOwner* owner, const QString& name, TQRUnits units);
    ~TQuickRep() override;

    TQRUnits Units() const { return units_; }

    // --- page ------------------------------------------------------------------
    QPageSize PageSize{QPageSize::A4};
    QMarginsF MarginsMm{10, 10, 10, 10};   // left, top, right, bottom
    QPageLayout::Orientation Orientation() const { return orientation_; }
    void SetOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }
    QPageLayout PageLayout() const;
    // Printable width and height in the report's units (pixels are whole).
    double PrintableWidth() const;
    double PrintableHeight() const;

    // --- contents --------------------------------------------------------------
    QString ReportTitle;
    QFont Font;
    // The rows of the detail band: DataSet, else the pipeline's data set.
    vdb::TDataSet* DataSet = nullptr;
    TDBPipeline* DataPipeline = nullptr;
    vdb::TDataSet* Rows() const;
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
    bool PrintIfEmpty = true;
    TReportBeforePrintEvent BeforePrint;

    TQRBand* AddBand(TQRBandType type, const QString& name);
    const std::vector<TQRBand*>& Bands() const { return bands_; }

    // --- output ----------------------------------------------------------------
    // Draws every page on `device` (its page layout is set from the report);
    // returns the number of pages, 0 when the before-print event said no.
    int Render(QPagedPaintDevice& device);
    int PageCount() const { return pageCount_; }
    void ExportToPdf(const QString& fileName);
    // Opens the preview window (maximised, the page fitted in it) and
    // returns when the user closes it. The window prints and saves PDF.
    void Preview();
    // Where Print sends the pages: the preview window or a printer.
    enum class TDeviceType { dtScreen, dtPrinter };
    TDeviceType DeviceType = TDeviceType::dtPrinter;
    // On the screen: Preview. On a printer: asks for one and prints on it.
    void Print();

    // Device pixels per report unit at `dpi` dots per inch.
    double DevicePerUnit(int dpi) const;

private:
    friend class TQRBand;
    void adopt(TQRBand* band);
    double UnitsPerMm() const;
    // The report as the printing library sees it.
    PrintJob printJob();
    double HeightOf(TQRBandType type, const TQRPrintContext& context) const;
    bool PrintBand(TQRBandType type, const TQRPrintContext& context, double& top) const;

    TQRUnits units_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    std::vector<TQRBand*> bands_;
    int pageCount_ = 0;
};
