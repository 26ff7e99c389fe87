/*
 * Runs a control's key and notify handlers through Guard and decides what reaches the control's
 * own key handling. DispatchControlKey relies on DeliversCharacter before it calls CharacterOf,
 * which needs a non-empty text unless the key is Enter.
 */
#include "ControlEvents.h"

#include "Guard.h"
#include "TMenuItem.h"

bool DeliversCharacter(const QKeyEvent* event)
{
    if (event->text().isEmpty() || (event->modifiers() & Qt::AltModifier))
        return false;
    const QChar c = event->text().at(0);
    return c != QLatin1Char('\t') && c != QChar(0x7f);
}

QChar CharacterOf(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QLatin1Char('\r');
    return event->text().at(0);
}

void DispatchControlKey(QWidget* control, QKeyEvent* event, const TKeyEvent& onKeyDown,
                        const TKeyPressEvent& onKeyPress,
                        const std::function<void(QKeyEvent*)>& base)
{
    if (onKeyDown) {
        const QKeyCombination normalized = NormalizedKey(event->modifiers(), event->key());
        // The handler may write to this copy, but only 0 has an effect: another key put here is
        // not passed on.
        int key = normalized.key();
        if (!Guard(control, [&] { CallEvent(onKeyDown, control, key, normalized.keyboardModifiers()); }) ||
            key == 0)
            return;
    }
    if (onKeyPress && DeliversCharacter(event)) {
        const QChar original = CharacterOf(event);
        QChar key = original;
        if (!Guard(control, [&] { CallEvent(onKeyPress, control, key); }) || key.isNull())
            return;
        if (key != original) {
            // If the handler turns ',' into '.', base gets the same key code and modifiers with
            // the text ".".
            QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), QString(key));
            base(&changed);
            return;
        }
    }
    base(event);
}

void FireEvent(QWidget* control, const TNotifyEvent& event)
{
    if (event)
        Guard(control, [&] { CallEvent(event, control); });
}
