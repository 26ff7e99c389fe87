#pragma once

#include "UiTypes.h"

#include <QImage>
#include <QToolButton>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A flat tool button. Its caption may carry an & accelerator (Alt+letter
// clicks it); the hint is its tool tip when ShowHint is on.
class TSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
public:
    explicit TSpeedButton(QWidget* parent, const QString& name = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    void SetGlyph(const QImage& glyph);
    QImage Glyph() const { return glyph_; }
    void SetLayout(TButtonLayout layout);
    // The caption's colour while the button is enabled. A disabled button
    // shows the style's greyed caption, whatever colour it has, so that it
    // looks disabled.
    void SetCaptionColor(const QColor& color);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }

    TNotifyEvent OnClick;

    // Runs the click handler bound now, enabled or not, as the platform's
    // Click does. Exceptions reach the caller; a click by the user goes
    // through the guard.
    void Click();

private:
    QString hint_;
    bool showHint_ = false;
    QImage glyph_;
};
