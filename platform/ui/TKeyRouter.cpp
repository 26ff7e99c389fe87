#include "TKeyRouter.h"

#include "TForm.h"

#include <QApplication>
#include <QWidget>

namespace {

// Qt offers a key that the focused widget leaves unused to its parents in
// turn; those later deliveries go to an ancestor of the focused widget.
bool isHandOnToParent(const QWidget* receiver)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != receiver && receiver->isAncestorOf(focus);
}

} // namespace

bool TKeyRouter::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || dynamic_cast<TForwardedKeyEvent*>(event))
        return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    auto* form = qobject_cast<TForm*>(widget->window());
    if (!form || isHandOnToParent(widget))
        return false;
    return form->PreprocessKey(widget, static_cast<QKeyEvent*>(event));
}
