/*
 * Builds a flat button on QToolButton that takes no keyboard focus, so pressing it leaves the
 * focused control as it is. A user's click travels from Qt's clicked signal to Click(), which
 * raises OnClick. Hint and ShowHint both feed the tool tip, in either order.
 */
#include "TSpeedButton.h"

#include "ControlEvents.h"
#include "Guard.h"

#include <QIcon>
#include <QPalette>
#include <QPixmap>

TSpeedButton::TSpeedButton(QWidget* parent, const QString& name) : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    InsertIntoParentOwner(this);
    Connect(this, &QToolButton::clicked, [this] { Click(); });
}

void TSpeedButton::SetHint(const QString& hint)
{
    hint_ = hint;
    // The text is kept while hints are off, so a later SetShowHint(true) can bring it back.
    setToolTip(showHint_ ? hint_ : QString());
}

void TSpeedButton::SetShowHint(bool show)
{
    showHint_ = show;
    setToolTip(showHint_ ? hint_ : QString());
}

void TSpeedButton::SetGlyph(const QImage& glyph)
{
    glyph_ = glyph;
    setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    setToolButtonStyle(layout == blGlyphTop || layout == blGlyphBottom ? Qt::ToolButtonTextUnderIcon
                                                                      : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetCaptionColor(const QColor& color)
{
    QPalette colours = palette();
    // The Disabled group is left out and keeps its own caption colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::ButtonText, color);
    setPalette(colours);
}

void TSpeedButton::Click()
{
    CallEvent(OnClick, this);
}
