#include "TBevel.h"

#include "TComponentOwner.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
}

void TBevel::SetShape(TBevelShape shape)
{
    shape_ = shape;
    update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    style_ = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    if (shape_ == bsSpacer)
        return;
    QPainter painter(this);
    // The button shadow and highlight: a lowered line is the shadow with
    // the highlight after it, a raised one the other way round.
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor first = style_ == bsLowered ? shadow : highlight;
    const QColor second = style_ == bsLowered ? highlight : shadow;
    const int right = width() - 1;
    const int bottom = height() - 1;
    // A line of two pixels: `first` at (x, y), `second` one step further on.
    auto etch = [&](QPoint from, QPoint to, QPoint step) {
        painter.setPen(first);
        painter.drawLine(from, to);
        painter.setPen(second);
        painter.drawLine(from + step, to + step);
    };
    switch (shape_) {
    case bsBox:
    case bsFrame: {
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(first);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(second);
        painter.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    }
    // Lines lie on the edge they name: a top line on the two top rows, a
    // bottom line on the two bottom rows, and so on.
    case bsTopLine: etch({0, 0}, {right, 0}, {0, 1}); break;
    case bsBottomLine: etch({0, bottom - 1}, {right, bottom - 1}, {0, 1}); break;
    case bsLeftLine: etch({0, 0}, {0, bottom}, {1, 0}); break;
    case bsRightLine: etch({right - 1, 0}, {right - 1, bottom}, {1, 0}); break;
    case bsSpacer: break;
    }
}
