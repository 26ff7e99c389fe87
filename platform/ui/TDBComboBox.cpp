/*
 * Ties a list that cannot be typed into to one dataset field. A user's pick goes through Choose,
 * which starts the edit, writes the entry's text to the field and then runs OnChange. In the other
 * direction ShowField selects the entry that matches the field. Changes to the entries end in
 * ShowField as well, because with a data source the selection follows the field and not the list.
 */
#include "TDBComboBox.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TField.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

TDBComboBox::TDBComboBox(QWidget* parent, const QString& name) : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    InsertIntoParentOwner(this);
    Connect(this, &QComboBox::activated, [this](int index) { Choose(index); });
}

QStringList TDBComboBox::ItemsList() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TDBComboBox::ItemsClear()
{
    const QSignalBlocker quiet(this);
    clear();
    ShowField();
}

void TDBComboBox::ItemsAdd(const QString& item)
{
    const QSignalBlocker quiet(this);
    int at = count();
    if (sorted_) {
        const QStringList items = ItemsList();
        // upper_bound puts an entry after those equal to it: "b" added to "A", "B", "C" goes to
        // index 2. The search needs a list already in order, which SetSorted provides by adding
        // the entries afresh.
        at = int(std::upper_bound(items.begin(), items.end(), item,
                                  [](const QString& a, const QString& b) {
                                      return a.compare(b, Qt::CaseInsensitive) < 0;
                                  }) -
                 items.begin());
    }
    insertItem(at, item);
    ShowField();
}

void TDBComboBox::ItemsSet(const QStringList& items)
{
    {
        const QSignalBlocker quiet(this);
        clear();
    }
    for (const QString& item : items)
        ItemsAdd(item);
    // Also covers an empty list, for which ItemsAdd never ran.
    ShowField();
}

void TDBComboBox::SetSorted(bool sorted)
{
    sorted_ = sorted;
    // ItemsList returns a copy, so ItemsSet can clear the box before it adds the entries back.
    if (sorted)
        ItemsSet(ItemsList());
}

void TDBComboBox::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShapeOf(cursor));
}

void TDBComboBox::Choose(int index)
{
    if (index < 0 || index >= count())
        return;
    if (!DataSource()) {
        // This does not emit activated, so Choose is not entered again.
        setCurrentIndex(index);
    } else {
        const QString chosen = itemText(index);
        try {
            if (!BeginEdit()) {
                // Qt has already moved the selection when the user picks, so a refused or failed
                // edit must select the field's own entry again.
                ShowField();
                return;
            }
            Field()->SetAsString(chosen);
        } catch (...) {
            ShowField();
            throw;
        }
    }
    CallEvent(OnChange, this);
}

int TDBComboBox::indexOfText(const QString& text) const
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TDBComboBox::ShowField()
{
    if (!DataSource())
        return;
    const QSignalBlocker quiet(this);
    const QString text = FieldText();
    // Empty text selects nothing even if there is an empty entry, while a text of blanks can still
    // match one.
    setCurrentIndex(text.isEmpty() ? -1 : indexOfText(text));
}

void TDBComboBox::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress,
                       [this](QKeyEvent* e) { QComboBox::keyPressEvent(e); });
}

void TDBComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TDBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    FireEvent(this, OnExit);
}

void TDBComboBox::PaintRecord(QPainter& painter, const QString& text) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The drawing stands for another record, so the live box's focus, hover and open state must
    // not show in it.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_On);
    const int shown = indexOfText(text);
    option.currentText = shown >= 0 ? itemText(shown) : QString();
    option.currentIcon = QIcon();
    painter.save();
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // The frame and arrow come first, since the label with the entry's text is drawn over them as
    // a separate element.
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
    painter.restore();
}
