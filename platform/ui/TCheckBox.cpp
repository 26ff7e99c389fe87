/*
 * Check box and radio button whose OnClick event runs through the guard when Qt reports a click.
 */
#include "TCheckBox.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TComponentOwner.h"

TCheckBox::TCheckBox(QWidget* parent, const QString& name) : QCheckBox(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    Connect(this, &QCheckBox::clicked, [this] { CallEvent(OnClick, this); });
}

void TCheckBox::SetChecked(bool checked)
{
    // With signals blocked, setting the state from code reaches no connected slot; Click therefore
    // calls OnClick itself, after the change.
    const QSignalBlocker quiet(this);
    setChecked(checked);
}

void TCheckBox::Click()
{
    SetChecked(!isChecked());
    CallEvent(OnClick, this);
}

TRadioButton::TRadioButton(QWidget* parent, const QString& name) : QRadioButton(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    Connect(this, &QRadioButton::clicked, [this] { CallEvent(OnClick, this); });
}

void TRadioButton::SetChecked(bool checked)
{
    const QSignalBlocker quiet(this);
    setChecked(checked);
}

void TRadioButton::Click()
{
    // Clicking selects a radio button and does not toggle it off.
    SetChecked(true);
    CallEvent(OnClick, this);
}
