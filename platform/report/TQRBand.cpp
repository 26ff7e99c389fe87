/*
 * Lays out and draws one strip of a report. Printables add themselves to the band when they are
 * constructed, and the band measures them for the height of the current row and then draws them in
 * creation order. Positions stay in report units until drawing, where they are scaled to the
 * device.
 */
#include "TQRBand.h"

#include "TQuickRep.h"

#include <QPainter>
#include <algorithm>

TQRBand::TQRBand(TQuickRep* report, TQRBandType type, const QString& name)
    : QObject(report), report_(report), type_(type)
{
    setObjectName(name);
    report->adopt(this);
}

double TQRBand::Width() const
{
    return report_->PrintableWidth();
}

void TQRBand::adopt(TQRPrintable* printable)
{
    printables_.push_back(printable);
}

void TQRBand::RemovePrintable(TQRPrintable* printable)
{
    const auto found = std::find(printables_.begin(), printables_.end(), printable);
    if (found == printables_.end()) return;
    // Taken off the list before it is freed, since the list holds plain pointers. A pointer that
    // is not on this band is left alone.
    printables_.erase(found);
    delete printable;
}

double TQRBand::RightmostEdge() const
{
    double rightmost = 0;
    for (const TQRPrintable* printable : printables_)
        if (printable->Enabled) rightmost = std::max(rightmost, printable->Right());
    return rightmost;
}

double TQRBand::HeightNeeded(const TQRPrintContext& context) const
{
    double height = Height;
    // The band grows but never shrinks: with Height 20, a text at Top 5 that needs 30 makes it 35.
    for (const TQRPrintable* printable : printables_)
        if (printable->Enabled) height = std::max(height, printable->Top + printable->HeightNeeded(context));
    return height;
}

void TQRBand::Print(const TQRPrintContext& context, double top, double height) const
{
    QPainter& painter = *context.Painter;
    const double scale = context.DevicePerUnit;
    const QRectF bandBox(0, top * scale, Width() * scale, height * scale);
    painter.fillRect(bandBox, Color);
    if (FrameTop) {
        painter.save();
        painter.setPen(QPen(Qt::black, context.DevicePerPixel));
        painter.drawLine(bandBox.topLeft(), bandBox.topRight());
        painter.restore();
    }
    for (const TQRPrintable* printable : printables_) {
        if (!printable->Enabled) continue;
        QRectF box = printable->Box(Width());
        // The needed height replaces the design height so that a stretched text gets its full box.
        // The shift by top comes before scaling: Top 5 in a band at 100, at 2 dots per unit, is
        // drawn at 210.
        box.setHeight(printable->HeightNeeded(context));
        box.translate(0, top);
        printable->Print(context, QRectF(box.topLeft() * scale, box.size() * scale));
    }
}
