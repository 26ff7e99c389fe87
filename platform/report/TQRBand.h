#pragma once

// A band of a report: a strip across the page that the report prints once
// per page (header, column header, footer) or once per data row (detail).

#include "TQRPrintable.h"

#include <QColor>
#include <QObject>
#include <functional>
#include <vector>

class TQuickRep;

enum class TQRBandType { rbPageHeader, rbColumnHeader, rbDetail, rbPageFooter };

class TQRBand : public QObject {
    Q_OBJECT
public:
    using TBandBeforePrintEvent = std::function<void(TQRBand* Sender, bool& PrintBand)>;

    // The report takes ownership.
    TQRBand(TQuickRep* report, TQRBandType type, const QString& name);

    TQuickRep* Report() const { return report_; }
    TQRBandType BandType() const { return type_; }
    // As wide as the page's printable width, in the report's units.
    double Width() const;

    double Height = 20;
    bool Enabled = true;
    QColor Color = Qt::white;
    // A line along the band's top edge.
    bool FrameTop = false;
    TBandBeforePrintEvent BeforePrint;

    // Printables in creation order; each is owned by the band.
    const std::vector<TQRPrintable*>& Printables() const { return printables_; }
    // Creates a printable and places it 10 units to the right of the
    // rightmost right edge of the enabled printables already on the band
    // (the first one 10 units from the left edge).
    template <class T>
    T* AddPrintable(const QString& name)
    {
        const double left = RightmostEdge() + 10;
        auto* printable = new T(this, name);
        printable->Left = left;
        return printable;
    }
    // Takes a printable off the band and frees it.
    void RemovePrintable(TQRPrintable* printable);
    double RightmostEdge() const;

    // The height the band needs for the current row (stretching texts).
    double HeightNeeded(const TQRPrintContext& context) const;
    // Draws the band with its top `top` units below the printable area's top.
    void Print(const TQRPrintContext& context, double top, double height) const;

private:
    friend class TQRPrintable;
    void adopt(TQRPrintable* printable);

    TQuickRep* report_;
    TQRBandType type_;
    std::vector<TQRPrintable*> printables_;
};
