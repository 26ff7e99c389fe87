#pragma once

#include "UiTypes.h"

#include <QComboBox>
#include <QStringList>

enum TComboBoxStyle { csDropDown, csDropDownList };

// A list box that drops down. With csDropDownList the user can only pick an
// entry; ItemIndex -1 means no entry is selected (Text is then empty).
class TComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
public:
    // The style is given at creation too, so that a list that only picks
    // never builds the editor a dropping-down edit box needs.
    explicit TComboBox(QWidget* parent, const QString& name = {}, TComboBoxStyle style = csDropDown);

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);

    // --- entries -------------------------------------------------------------
    int ItemsCount() const { return count(); }
    QString Items(int index) const { return itemText(index); }
    QStringList ItemsList() const;
    void ItemsClear() { clear(); }
    void ItemsAdd(const QString& item) { addItem(item); }
    void ItemsSet(const QStringList& items);
    // Removes an entry; the selected entry stays selected (none when it was
    // the one removed).
    void ItemsDelete(int index);

    // Selecting programmatically runs no OnChange; an index outside the
    // entries selects none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    // The user picked another entry or edited the text.
    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
