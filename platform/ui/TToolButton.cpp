/*
 * Fills a gap in a tool bar, blank or with an etched vertical line, depending on the style.
 */
#include "TToolButton.h"

#include "TComponentOwner.h"

#include <QPainter>

TToolButton::TToolButton(QWidget* parent, const QString& name, TToolButtonStyle style, int width)
    : QWidget(parent), style_(style)
{
    setObjectName(name);
    // The width must be set here, since the bar's layout reads it and sets only position and
    // height.
    resize(width, height());
    InsertIntoParentOwner(this);
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    style_ = style;
    update();
}

void TToolButton::paintEvent(QPaintEvent*)
{
    if (style_ != tbsDivider)
        return;
    QPainter painter(this);
    // At width 8, x is 4: the dark line falls at 3 and the light one at 4.
    const int x = width() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(x - 1, 2, x - 1, height() - 3);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(x, 2, x, height() - 3);
}
