/*
 * Turns a Qt line edit's text signal and event overrides into bindable handlers for change, focus
 * and keys.
 */
#include "TEdit.h"

#include "ControlEvents.h"
#include "Guard.h"

TEdit::TEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    // OnChange is read each time the text changes, so a handler bound later still runs.
    Connect(this, &QLineEdit::textChanged, [this] { CallEvent(OnChange, this); });
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress,
                       [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); });
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    FireEvent(this, OnExit);
}
