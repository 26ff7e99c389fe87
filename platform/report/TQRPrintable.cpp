/*
 * Holds the items that can stand on a report band: texts, field values, system data, images and
 * lines. Each one registers with its band on construction, and the band later asks it for a box
 * and a height and has it print into a box already scaled to the device. The text items differ
 * only in how they obtain their string, and share one drawing routine. The row, page number and
 * start time come in with the print context, so printing changes nothing in the items.
 */
#include "TQRPrintable.h"

#include "TQRBand.h"
#include "TQuickRep.h"

#include "TDataSet.h"
#include "TField.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

Qt::Alignment horizontalFlag(TQRAlignment alignment)
{
    switch (alignment) {
    case TQRAlignment::taRightJustify: return Qt::AlignRight;
    case TQRAlignment::taCenter: return Qt::AlignHCenter;
    case TQRAlignment::taLeftJustify: break;
    }
    return Qt::AlignLeft;
}

} // namespace

TQRPrintable::TQRPrintable(TQRBand* band, const QString& name) : QObject(band), band_(band)
{
    setObjectName(name);
    // The font is taken over once, so a later change to the report's font does not reach existing
    // items.
    Font = band->Report()->Font;
    // The derived part is not built yet at this point, so the band may only store the pointer
    // here.
    band->adopt(this);
}

QRectF TQRPrintable::Box(double bandWidth) const
{
    double left = Left;
    // With AlignToBand, Alignment places the box as well as the text in it, and Left is ignored.
    // On a band 700 wide, a box of width 100 starts at 600 when right-aligned and at 300 when
    // centred.
    if (AlignToBand) {
        switch (Alignment) {
        case TQRAlignment::taLeftJustify: left = 0; break;
        case TQRAlignment::taRightJustify: left = bandWidth - Width; break;
        case TQRAlignment::taCenter: left = (bandWidth - Width) / 2; break;
        }
    }
    return QRectF(left, Top, Width, Height);
}

double TQRPrintable::HeightNeeded(const TQRPrintContext& /*context*/) const
{
    return Height;
}

void TQRPrintable::PrintText(const TQRPrintContext& context, const QRectF& deviceBox, const QString& text,
                             bool wrap) const
{
    QPainter& painter = *context.Painter;
    if (!Transparent) painter.fillRect(deviceBox, Color);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    int flags = int(horizontalFlag(Alignment)) | Qt::AlignTop;
    if (wrap) flags |= Qt::TextWordWrap;
    // A text sized to its contents may run past its design box; a fixed box
    // cuts what does not fit.
    if (AutoSize) flags |= Qt::TextDontClip;
    // Confines the clip to this text, so that it does not cut the items drawn after it.
    painter.save();
    if (!AutoSize) painter.setClipRect(deviceBox);
    painter.drawText(deviceBox, flags, text);
    painter.restore();
}

double TQRPrintable::TextHeight(const TQRPrintContext& context, const QString& text) const
{
    const QFontMetricsF metrics(Font, context.Painter->device());
    // The height of 1e9 is practically unlimited, so only the width forces line breaks. Measuring
    // is done in device dots and converted back: 120 dots at 2 per unit give 60 units.
    const QRectF room(0, 0, Width * context.DevicePerUnit, 1e9);
    return metrics.boundingRect(room, Qt::TextWordWrap, text).height() / context.DevicePerUnit;
}

TQRLabel::TQRLabel(TQRBand* band, const QString& name) : TQRPrintable(band, name) {}

void TQRLabel::Print(const TQRPrintContext& context, const QRectF& deviceBox) const
{
    PrintText(context, deviceBox, Caption, false);
}

TQRDBText::TQRDBText(TQRBand* band, const QString& name) : TQRPrintable(band, name)
{
    Transparent = true;
}

QString TQRDBText::Text(const TQRPrintContext& context) const
{
    // The item's own dataset takes precedence over the report's rows. Records count from 1, so a
    // lower number means there is no current row, and the text is then empty, as it is for an
    // unknown field.
    const vdb::TDataSet* rows = DataSet ? DataSet : Band()->Report()->Rows();
    if (!rows || !rows->Active() || context.RecNo < 1) return {};
    const vdb::TField* field = rows->FindField(DataField);
    return field ? field->DisplayTextAt(context.RecNo) : QString();
}

double TQRDBText::HeightNeeded(const TQRPrintContext& context) const
{
    if (!Stretch) return Height;
    return std::max(Height, TextHeight(context, Text(context)));
}

void TQRDBText::Print(const TQRPrintContext& context, const QRectF& deviceBox) const
{
    // Stretch also turns on wrapping, which must match HeightNeeded, where the height is measured
    // with wrapped lines.
    PrintText(context, deviceBox, Text(context), Stretch);
}

TQRSysData::TQRSysData(TQRBand* band, const QString& name) : TQRPrintable(band, name) {}

// Text serves as a prefix: "Pag. " on page 3 gives "Pag. 3".
QString TQRSysData::Value(const TQRPrintContext& context) const
{
    switch (Data) {
    case TQRSysDataType::qrsDateTime:
        return Text + context.PrintStarted.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TQRSysDataType::qrsDate: return Text + context.PrintStarted.toString(QStringLiteral("dd/MM/yyyy"));
    case TQRSysDataType::qrsPageNumber: return Text + QString::number(context.PageNumber);
    }
    return Text;
}

void TQRSysData::Print(const TQRPrintContext& context, const QRectF& deviceBox) const
{
    PrintText(context, deviceBox, Value(context), false);
}

TQRImage::TQRImage(TQRBand* band, const QString& name) : TQRPrintable(band, name)
{
    Transparent = true;
}

void TQRImage::Print(const TQRPrintContext& context, const QRectF& deviceBox) const
{
    if (Picture.isNull()) return;
    QPainter& painter = *context.Painter;
    if (Stretch) {
        // Fills the whole box, without keeping the picture's proportions.
        painter.drawImage(deviceBox, Picture);
        return;
    }
    // One picture pixel counts as one report unit, so 50 pixels at 2 dots per unit cover 100 dots.
    // What runs past the box is clipped.
    const QSizeF ownSize(Picture.width() * context.DevicePerUnit, Picture.height() * context.DevicePerUnit);
    painter.save();
    painter.setClipRect(deviceBox);
    painter.drawImage(QRectF(deviceBox.topLeft(), ownSize), Picture);
    painter.restore();
}

TQRShape::TQRShape(TQRBand* band, const QString& name) : TQRPrintable(band, name)
{
    Transparent = true;
}

void TQRShape::Print(const TQRPrintContext& context, const QRectF& deviceBox) const
{
    QPainter& painter = *context.Painter;
    painter.save();
    painter.setPen(QPen(Qt::black, PenWidth * context.DevicePerUnit));
    // The line runs across the middle of the box, so the item's height moves the line but does not
    // thicken it.
    const double y = deviceBox.center().y();
    painter.drawLine(QPointF(deviceBox.left(), y), QPointF(deviceBox.right(), y));
    painter.restore();
}
