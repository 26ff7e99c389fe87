/*
 * Draws a panel in two layers, the edge by QFrame and the caption on top. Qt has one frame per
 * widget, so updateFrame() folds both bevels into it and must run after either changes.
 */
#include "TPanel.h"

#include "TComponentOwner.h"

#include <QPainter>

namespace {

QFrame::Shadow shadowOf(TBevelCut bevel)
{
    return bevel == bvLowered ? QFrame::Sunken : QFrame::Raised;
}

} // namespace

TPanel::TPanel(QWidget* parent, const QString& name) : QFrame(parent)
{
    setObjectName(name);
    updateFrame();
    InsertIntoParentOwner(this);
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    updateFrame();
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    bevelInner_ = bevel;
    updateFrame();
}

void TPanel::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // Without this a child widget would not paint its own background, and the colour would not
    // show.
    setAutoFillBackground(true);
}

void TPanel::updateFrame()
{
    // The outer bevel decides the look and the inner one counts only without it. Outer raised with
    // inner lowered gives a raised edge 2 pixels wide.
    const TBevelCut bevel = bevelOuter_ != bvNone ? bevelOuter_ : bevelInner_;
    if (bevel == bvNone) {
        setFrameStyle(QFrame::NoFrame);
        return;
    }
    setFrameStyle(QFrame::Panel | shadowOf(bevel));
    setLineWidth(bevelOuter_ != bvNone && bevelInner_ != bvNone ? 2 : 1);
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}
