/*
 * Lays out a banded report page by page and paints it on the paged device it is handed. Render
 * does the work: it asks the before-print handler, counts the rows, then measures each row with
 * HeightOf before PrintBand draws it and moves the running top down. Preview, Print and
 * ExportToPdf lead there, the first two through a PrintJob whose callbacks reach back into the
 * report.
 */
#include "TQuickRep.h"

#include "ReportPrinting.h"

#include "Errors.h"
#include "Guard.h"
#include "ModalDriver.h"
#include "TDataSet.h"

#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace {

const double mmPerInch = 25.4;
const double pixelsPerInch = 96;

} // namespace

TQuickRep::TQuickRep(TComponentOwner* owner, const QString& name, TQRUnits units) : units_(units)
{
    setObjectName(name);
    Font = QFont(QStringLiteral("Arial"));
    Font.setPointSizeF(9.75);
    if (owner) owner->InsertComponent(this);
}

TQuickRep::~TQuickRep() = default;

void TQuickRep::adopt(TQRBand* band)
{
    // AddBand does not fill this list itself; TQRBand, as a friend, reaches adopt. Bands of one
    // type print in list order.
    bands_.push_back(band);
}

TQRBand* TQuickRep::AddBand(TQRBandType type, const QString& name)
{
    return new TQRBand(this, type, name);
}

QPageLayout TQuickRep::PageLayout() const
{
    return QPageLayout(PageSize, orientation_, MarginsMm, QPageLayout::Millimeter);
}

double TQuickRep::UnitsPerMm() const
{
    return units_ == TQRUnits::Pixels ? pixelsPerInch / mmPerInch : 1.0;
}

double TQuickRep::DevicePerUnit(int dpi) const
{
    // At 600 dpi a pixel report gets 600 / 96 = 6.25, a millimetre one 600 / 25.4, about 23.6.
    return dpi / (units_ == TQRUnits::Pixels ? pixelsPerInch : mmPerInch);
}

// Pixel reports measure in whole pixels, as the screen does: a portrait A4
// page with 10 mm margins is 718 pixels wide, a landscape one 1046.
double TQuickRep::PrintableWidth() const
{
    const double units = PageLayout().paintRect(QPageLayout::Millimeter).width() * UnitsPerMm();
    // The small addend keeps a width that is whole on paper, such as 190.5 mm = 720 pixels, from
    // losing a pixel when the product comes out just below it.
    return units_ == TQRUnits::Pixels ? std::floor(units + 1e-6) : units;
}

double TQuickRep::PrintableHeight() const
{
    const double units = PageLayout().paintRect(QPageLayout::Millimeter).height() * UnitsPerMm();
    return units_ == TQRUnits::Pixels ? std::floor(units + 1e-6) : units;
}

double TQuickRep::HeightOf(TQRBandType type, const TQRPrintContext& context) const
{
    double height = 0;
    for (const TQRBand* band : bands_)
        if (band->Enabled && band->BandType() == type) height += band->HeightNeeded(context);
    return height;
}

// Prints the enabled bands of one type at `top`, moving `top` below them.
// Returns false when there is none.
bool TQuickRep::PrintBand(TQRBandType type, const TQRPrintContext& context, double& top) const
{
    bool any = false;
    for (const TQRBand* band : bands_) {
        if (!band->Enabled || band->BandType() != type) continue;
        bool print = true;
        if (band->BeforePrint) band->BeforePrint(const_cast<TQRBand*>(band), print);
        if (!print) continue;
        // Measured after the handler, so what it has just changed on the band counts in the
        // height.
        const double height = band->HeightNeeded(context);
        band->Print(context, top, height);
        top += height;
        any = true;
    }
    return any;
}

int TQuickRep::Render(QPagedPaintDevice& device)
{
    device.setPageLayout(PageLayout());
    bool print = true;
    if (BeforePrint) BeforePrint(this, print);
    if (!print) return 0;
    vdb::TDataSet* rowSource = Rows();
    // A missing or closed data set counts as no rows; with PrintIfEmpty that still gives one page,
    // without detail bands.
    const int rows = rowSource && rowSource->Active() ? rowSource->RecordCount() : 0;
    if (rows == 0 && !PrintIfEmpty) return 0;

    QPainter painter;
    if (!painter.begin(&device)) throw vdb::Exception(QStringLiteral("Não foi possível iniciar a impressão."));
    TQRPrintContext context;
    context.Painter = &painter;
    context.PageNumber = 1;
    context.PrintStarted = QDateTime::currentDateTime();
    context.DevicePerUnit = DevicePerUnit(device.logicalDpiX());
    context.DevicePerPixel = device.logicalDpiX() / pixelsPerInch;

    const double pageHeight = PrintableHeight();
    // Measured once, with RecNo 0, and kept free at the bottom of every page, even a last page
    // whose footer is off.
    const double footerHeight = HeightOf(TQRBandType::rbPageFooter, context);
    double top = 0;
    double firstDetailTop = 0;
    const auto startPage = [&] {
        top = 0;
        if (context.PageNumber > 1 || FirstPageHeader) PrintBand(TQRBandType::rbPageHeader, context, top);
        PrintBand(TQRBandType::rbColumnHeader, context, top);
        firstDetailTop = top;
    };
    const auto printFooter = [&] {
        double footerTop = pageHeight - footerHeight;
        PrintBand(TQRBandType::rbPageFooter, context, footerTop);
    };

    startPage();
    for (int row = 1; row <= rows; ++row) {
        context.RecNo = row;
        const double height = HeightOf(TQRBandType::rbDetail, context);
        // On a page of 1046 with a footer of 30 and top at 1000, a row of 17 would end at 1017,
        // past 1016, so it starts a new page. The second test lets a row taller than the page
        // print right below the headers instead of leaving a page without rows.
        if (top + height > pageHeight - footerHeight && top > firstDetailTop) {
            // Footer and headers belong to no row, so RecNo stays 0 until the detail resumes.
            context.RecNo = 0;
            printFooter();
            device.newPage();
            ++context.PageNumber;
            startPage();
            context.RecNo = row;
        }
        PrintBand(TQRBandType::rbDetail, context, top);
    }
    context.RecNo = 0;
    if (LastPageFooter) printFooter();
    painter.end();
    pageCount_ = context.PageNumber;
    return pageCount_;
}

void TQuickRep::ExportToPdf(const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setTitle(ReportTitle);
    // Must precede Render, which takes its scale from the device's resolution.
    writer.setResolution(600);
    Render(writer);
}

PrintJob TQuickRep::printJob()
{
    // The callbacks hold this report by pointer, so it must outlive the job.
    return {ReportTitle,
            PageLayout(),
            [this](QPagedPaintDevice& device) { Render(device); },
            [this](const QString& fileName) { ExportToPdf(fileName); },
            [](QWidget* modal) { ModalDriver::ModalLoopStarting(modal); },
            [](QObject* sender, const std::function<void()>& handler) { Guard(sender, handler); }};
}

void TQuickRep::Preview()
{
    LoadedReportPrinting().Preview(printJob());
}

vdb::TDataSet* TQuickRep::Rows() const
{
    if (DataSet) return DataSet;
    return DataPipeline ? DataPipeline->DataSet() : nullptr;
}

void TQuickRep::Print()
{
    if (DeviceType == TDeviceType::dtScreen) {
        Preview();
        return;
    }
    LoadedReportPrinting().Print(printJob());
}
