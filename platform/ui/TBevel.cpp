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
    const QColor dark = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    const QColor first = style_ == bsLowered ? dark : light;
    const QColor second = style_ == bsLowered ? light : dark;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    auto etch = [&](QPoint a, QPoint b, QPoint offset) {
        painter.setPen(first);
        painter.drawLine(a, b);
        painter.setPen(second);
        painter.drawLine(a + offset, b + offset);
    };
    switch (shape_) {
    case bsBox:
    case bsFrame:
        painter.setPen(first);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(second);
        painter.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    case bsTopLine: etch(r.topLeft(), r.topRight(), {0, 1}); break;
    case bsBottomLine: etch(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1), {0, 1}); break;
    case bsLeftLine: etch(r.topLeft(), r.bottomLeft(), {1, 0}); break;
    case bsRightLine: etch(r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0), {1, 0}); break;
    case bsSpacer: break;
    }
}
