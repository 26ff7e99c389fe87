#pragma once

#include <QKeyEvent>
#include <QObject>

// Sees every key press of the process first and hands the ones meant for a
// widget of one of our forms to that form (key preview, menu shortcuts),
// once per key: the deliveries that Qt makes to the parents of the focused
// widget, when the widget leaves a key unused, are not handed over again.
class TKeyRouter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};

// A key event that a form hands on after its key preview changed the
// character; the router lets it pass.
class TForwardedKeyEvent : public QKeyEvent {
public:
    using QKeyEvent::QKeyEvent;
};
