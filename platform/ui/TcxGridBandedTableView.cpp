/*
 * Adds a row of band captions above the column header of a table view. The base view asks
 * TopBandHeight for the room needed and hands the resulting area to PlaceTopBand, while a small
 * child widget paints the captions. Where a band lies is not stored: BandRect works it out from
 * the header sections at each paint, so moved or resized columns need just a repaint.
 */
#include "TcxGridBandedTableView.h"

#include <QHeaderView>
#include <QPainter>

// The row of band captions above the column header.
class TcxGridBandHeader : public QWidget {
public:
    explicit TcxGridBandHeader(TcxGridBandedTableView* view) : QWidget(view), view_(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TcxGridTableViewStyleSheet* sheet = view_->Styles.StyleSheet;
        const TcxStyle* style = sheet ? sheet->Style(QStringLiteral("BandHeader")) : nullptr;
        painter.fillRect(rect(), palette().color(QPalette::Button));
        if (style && style->Font)
            painter.setFont(*style->Font);
        for (int i = 0; i < view_->BandCount(); ++i) {
            QRect band = view_->BandRect(i);
            if (band.isEmpty())
                continue;
            // BandRect answers in the view's coordinates and this painter works in the band
            // header's own, so the header's position is taken off. setTop alone would change the
            // height, hence the setHeight after it.
            band.translate(-pos());
            band.setTop(0);
            band.setHeight(height());
            painter.fillRect(band, style && style->Color ? *style->Color : palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(band.adjusted(0, 0, -1, -1));
            painter.setPen(style && style->TextColor ? *style->TextColor : palette().color(QPalette::ButtonText));
            painter.drawText(band, Qt::AlignCenter, view_->Bands(i).Caption);
        }
    }

private:
    TcxGridBandedTableView* view_;
};

TcxGridBandedTableView::TcxGridBandedTableView(QWidget* parent, const QString& name)
    : TcxGridTableView(parent, name), bandHeader_(new TcxGridBandHeader(this))
{
    // The band header is told, not the view: the column header may still
    // signal while the view is being torn down.
    QWidget* bands = bandHeader_;
    QObject::connect(horizontalHeader(), &QHeaderView::sectionResized, bands, [bands] { bands->update(); });
    QObject::connect(horizontalHeader(), &QHeaderView::geometriesChanged, bands, [bands] { bands->update(); });
}

// The reference points into a vector, so it holds only until the next AddBand, which may move the
// bands.
TcxGridBand& TcxGridBandedTableView::AddBand(const QString& caption)
{
    bands_.push_back(TcxGridBand{caption, true});
    updateGeometries();
    return bands_.back();
}

QRect TcxGridBandedTableView::BandRect(int index) const
{
    if (index < 0 || index >= BandCount() || !Bands(index).Visible)
        return {};
    const QHeaderView* header = horizontalHeader();
    // A right edge below the left one means that no shown column was found yet. Columns at 0 to
    // 100 and 100 to 150 give left 0 and right 150, a band 150 wide.
    int left = 0, right = -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        const auto* column = static_cast<const TcxGridBandedColumn*>(Columns(i));
        if (column->Position.BandIndex != index || header->isSectionHidden(i))
            continue;
        const int x = header->sectionViewportPosition(i);
        const int x2 = x + header->sectionSize(i);
        left = right < left ? x : std::min(left, x);
        right = std::max(right, x2);
    }
    if (right < left)
        return {};
    // Section positions count from the viewport's edge, so its offset in the view is added.
    const QRect area = viewport()->geometry();
    return QRect(area.left() + left, bandHeader_->y(), right - left, TopBandHeight());
}

int TcxGridBandedTableView::TopBandHeight() const
{
    // Zero without bands tells the base view to reserve no room and place nothing on top.
    return bands_.empty() ? 0 : horizontalHeader()->height();
}

void TcxGridBandedTableView::PlaceTopBand(const QRect& area)
{
    bandHeader_->setGeometry(area);
    bandHeader_->show();
    // Setting the same geometry again repaints nothing, yet the captions may have changed.
    bandHeader_->update();
}

TcxGridDBBandedTableView::TcxGridDBBandedTableView(QWidget* parent, const QString& name)
    : TcxGridBandedTableView(parent, name)
{
}
