#pragma once

#include "UiTypes.h"

#include <QKeyEvent>
#include <functional>
#include <utility>

// Calls an event handler, if bound, through a copy: a handler may rebind its
// own event while it runs. Exceptions reach the caller.
template <class Event, class... Args>
void CallEvent(const Event& event, Args&&... args)
{
    if (!event)
        return;
    const Event handler = event;
    handler(std::forward<Args>(args)...);
}

// True when the key press gives OnKeyPress a character: a text and neither
// Alt, Tab (it moves the focus) nor Delete (an editing key).
bool DeliversCharacter(const QKeyEvent* event);

// The character of a key press; Enter (either key) is '\r'.
QChar CharacterOf(const QKeyEvent* event);

// The key events of a control, run through the guard with the control as
// sender: OnKeyDown, then OnKeyPress for a character; then `base` gets the
// event (or one carrying the character OnKeyPress put in its place) unless a
// handler set the key to 0 or failed.
void DispatchControlKey(QWidget* control, QKeyEvent* event, const TKeyEvent& onKeyDown,
                        const TKeyPressEvent& onKeyPress,
                        const std::function<void(QKeyEvent*)>& base);

// A notify event of a control (OnEnter, OnExit, OnDblClick), through the
// guard with the control as sender.
void FireEvent(QWidget* control, const TNotifyEvent& event);
