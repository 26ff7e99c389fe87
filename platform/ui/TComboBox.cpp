/*
 * Adapts Qt's combo box to the platform's events: a user's pick or typed edit runs OnChange, keys
 * pass through DispatchControlKey, and focus changes run OnEnter and OnExit after Qt's own
 * handling.
 */
#include "TComboBox.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TComponentOwner.h"

#include <QLineEdit>

TComboBox::TComboBox(QWidget* parent, const QString& name, TComboBoxStyle style) : QComboBox(parent)
{
    setObjectName(name);
    setInsertPolicy(QComboBox::NoInsert);
    InsertIntoParentOwner(this);
    // activated comes from a user's choice only, unlike currentIndexChanged, so a selection made
    // from code stays quiet.
    Connect(this, &QComboBox::activated, [this] { CallEvent(OnChange, this); });
    SetStyle(style);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    setEditable(style == csDropDown);
    if (QLineEdit* edit = lineEdit())
        Connect(edit, &QLineEdit::textEdited, [this] { CallEvent(OnChange, this); });
}

QStringList TComboBox::ItemsList() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TComboBox::ItemsSet(const QStringList& items)
{
    clear();
    addItems(items);
    // Qt selects the first entry added to an empty box, so that selection is undone here.
    setCurrentIndex(-1);
}

void TComboBox::ItemsDelete(int index)
{
    if (index < 0 || index >= count())
        return;
    const int selected = currentIndex();
    const QSignalBlocker quiet(this);
    removeItem(index);
    // Qt selects a neighbour when the selected entry goes. Removing an entry above it only shifts
    // the index, for example from 3 to 2.
    if (selected == index)
        setCurrentIndex(-1);
}

void TComboBox::SetItemIndex(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress,
                       [this](QKeyEvent* e) { QComboBox::keyPressEvent(e); });
}

void TComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    FireEvent(this, OnExit);
}
