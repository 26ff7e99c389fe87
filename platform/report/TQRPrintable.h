#pragma once

// The things a report band prints: texts, data texts, system data, pictures
// and lines. Positions and sizes are in the report's units (see TQuickRep)
// and relative to the band's top left corner.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

class QPainter;
class TQRBand;
namespace vdb {
class TDataSet;
}

enum class TQRAlignment { taLeftJustify, taRightJustify, taCenter };

// What a printable needs to know while a page is being drawn.
struct TQRPrintContext {
    QPainter* Painter = nullptr;
    int PageNumber = 0;
    int RecNo = 0;                 // the dataset row being printed (1-based); 0 outside the detail band
    QDateTime PrintStarted;        // one moment for the whole report
    double DevicePerUnit = 1;      // device pixels per report unit
    double DevicePerPixel = 1;     // device pixels per screen pixel (1/96 inch)
};

class TQRPrintable : public QObject {
    Q_OBJECT
public:
    // The band takes ownership.
    TQRPrintable(TQRBand* band, const QString& name);

    TQRBand* Band() const { return band_; }

    double Left = 0;
    double Top = 0;
    double Width = 60;
    double Height = 17;
    bool Enabled = true;
    // A text sized to its contents (off for a fixed box).
    bool AutoSize = true;
    // Horizontally placed against the band by Alignment instead of Left.
    bool AlignToBand = false;
    TQRAlignment Alignment = TQRAlignment::taLeftJustify;
    QFont Font;
    QColor Color = Qt::white;
    bool Transparent = false;
    int Tag = 0;

    double Right() const { return Left + Width; }

    // The box the printable covers on a band `bandWidth` wide.
    QRectF Box(double bandWidth) const;
    // The height it needs for the current record (at least Height).
    virtual double HeightNeeded(const TQRPrintContext& context) const;
    virtual void Print(const TQRPrintContext& context, const QRectF& deviceBox) const = 0;

protected:
    // Draws `text` into the box with the printable's font, colour and
    // alignment, wrapping between words when `wrap` is set.
    void PrintText(const TQRPrintContext& context, const QRectF& deviceBox, const QString& text, bool wrap) const;
    double TextHeight(const TQRPrintContext& context, const QString& text) const;

private:
    TQRBand* band_;
};

// A fixed text.
class TQRLabel : public TQRPrintable {
    Q_OBJECT
public:
    TQRLabel(TQRBand* band, const QString& name);
    QString Caption;
    void Print(const TQRPrintContext& context, const QRectF& deviceBox) const override;
};

// The value of a field in the row being printed, from its own data set or
// else the report's.
// With Stretch the box grows downwards to hold the whole text, broken
// between words.
class TQRDBText : public TQRPrintable {
    Q_OBJECT
public:
    TQRDBText(TQRBand* band, const QString& name);
    vdb::TDataSet* DataSet = nullptr;
    QString DataField;
    bool Stretch = false;

    QString Text(const TQRPrintContext& context) const;
    double HeightNeeded(const TQRPrintContext& context) const override;
    void Print(const TQRPrintContext& context, const QRectF& deviceBox) const override;
};

enum class TQRSysDataType { qrsDateTime, qrsDate, qrsPageNumber };

// Data the report itself knows: when it was printed, the page number.
class TQRSysData : public TQRPrintable {
    Q_OBJECT
public:
    TQRSysData(TQRBand* band, const QString& name);
    TQRSysDataType Data = TQRSysDataType::qrsDateTime;
    QString Text;   // printed before the value

    QString Value(const TQRPrintContext& context) const;
    void Print(const TQRPrintContext& context, const QRectF& deviceBox) const override;
};

// A picture, stretched to its box or drawn at its own size.
class TQRImage : public TQRPrintable {
    Q_OBJECT
public:
    TQRImage(TQRBand* band, const QString& name);
    QImage Picture;
    bool Stretch = false;
    void Print(const TQRPrintContext& context, const QRectF& deviceBox) const override;
};

// A horizontal line across the middle of its box.
class TQRShape : public TQRPrintable {
    Q_OBJECT
public:
    TQRShape(TQRBand* band, const QString& name);
    double PenWidth = 1;
    void Print(const TQRPrintContext& context, const QRectF& deviceBox) const override;
};
