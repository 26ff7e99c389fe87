#pragma once

#include <QChar>
#include <QObject>
#include <functional>

// Event signatures and constants shared by forms, controls and dialogs.
// Handlers receive the object whose event fired as Sender.

using TNotifyEvent = std::function<void(QObject* Sender)>;

// Character keys: Enter arrives as '\r', Esc as '\x1b', Backspace as '\b'.
// Setting Key to 0 swallows the character.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

// Key codes are Qt::Key values; the keypad Enter arrives as Qt::Key_Return.
// Setting Key to 0 swallows the key.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

// What Close does with a form once its close handlers have run.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;

// Modal results of forms and message boxes.
enum : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};
