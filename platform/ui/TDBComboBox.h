#pragma once

#include "TDBControl.h"
#include "TScreen.h"
#include "UiTypes.h"

#include <QComboBox>
#include <QStringList>

// A drop-down list on a field (see TDBControl): the user picks one of its
// entries and the field takes the entry's text at once (the dataset goes
// into edit state first). The box selects the entry equal to the field's
// text, without regard to case or surrounding blanks; none (ItemIndex -1,
// empty Text) when no entry is.
class TDBComboBox : public QComboBox, public TDBControl {
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
public:
    explicit TDBComboBox(QWidget* parent, const QString& name = {});

    // --- entries -----------------------------------------------------------
    int ItemsCount() const { return count(); }
    QString Items(int index) const { return itemText(index); }
    QStringList ItemsList() const;
    void ItemsClear();
    // With Sorted on, an entry goes to its place in alphabetical order.
    void ItemsAdd(const QString& item);
    void ItemsSet(const QStringList& items);
    bool Sorted() const { return sorted_; }
    // Turning it on sorts the entries there are.
    void SetSorted(bool sorted);

    int ItemIndex() const { return currentIndex(); }
    QString Text() const { return currentText(); }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // The user picked an entry (the field holds it already).
    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // Picks the entry as the user does: the field takes it, then OnChange
    // runs. Exceptions reach the caller.
    void Choose(int index);

    // TDBControl
    QWidget* Control() override { return this; }
    void PaintRecord(QPainter& painter, const QString& text) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // TDBControl
    void ShowField() override;

private:
    int indexOfText(const QString& text) const;

    bool sorted_ = false;
    TCursor cursor_ = crDefault;
};
