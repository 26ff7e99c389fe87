/*
 * Shows a caption as plain text and fits the label to it. Changes of caption or buddy pass through
 * updateText(), which sets the text and calls fitText(). Before the polish, fitText() only notes
 * the current size, and event() does the measuring when the Polish event comes.
 */
#include "TLabel.h"

#include "TComponentOwner.h"

#include <QEvent>

namespace {

// The caption as shown without an accelerator: "&&" is an ampersand, a
// single & disappears.
QString withoutAccelerator(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) {
            shown += caption.at(i);
            continue;
        }
        // "Save && &Exit" becomes "Save & Exit": the pair yields one ampersand and skips its
        // second half, the single one is dropped.
        if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
            shown += QLatin1Char('&');
            ++i;
        }
    }
    return shown;
}

} // namespace

TLabel::TLabel(QWidget* parent, const QString& name) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    InsertIntoParentOwner(this);
}

void TLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    updateText();
}

void TLabel::SetFocusControl(QWidget* control)
{
    // The buddy must be set first, because updateText() looks at it to decide whether the & stays
    // in the text.
    setBuddy(control);
    updateText();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    fitText();
}

void TLabel::SetTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
}

void TLabel::updateText()
{
    setText(buddy() ? caption_ : withoutAccelerator(caption_));
    fitText();
}

void TLabel::fitText()
{
    if (autoSize_ && !testAttribute(Qt::WA_WState_Polished)) {
        unfittedSize_ = size();
        return;
    }
    // Turning AutoSize off before the polish also cancels the pending fit.
    unfittedSize_.reset();
    if (autoSize_) adjustSize();
}

bool TLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish && unfittedSize_) {
        // A size given since the caption was set stands.
        if (*unfittedSize_ == size()) adjustSize();
        unfittedSize_.reset();
    }
    return handled;
}
