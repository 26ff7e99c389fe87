#pragma once

#include "UiTypes.h"

#include <QKeyCombination>
#include <QMenu>
#include <QPoint>

class TMenuItem;

// A context menu. It belongs to a control or a form through SetPopupMenu:
// a right click there shows it, and its items' shortcuts work while the
// focus is in that control or in a control inside it.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    // `owner` is the Qt parent (a menu with a parent is still a popup window)
    // and the menu belongs to the owner's form.
    explicit TPopupMenu(QWidget* owner, const QString& name = {});

    int Count() const;
    TMenuItem* Items(int index) const;

    // The item whose shortcut is `key`, nullptr when none.
    TMenuItem* FindShortCut(QKeyCombination key) const;

    // Shows the menu at a screen position.
    void Popup(const QPoint& screenPos);

    TNotifyEvent OnPopup;
};

// Attaches `menu` to `control` (a form or any widget); nullptr detaches.
void SetPopupMenu(QWidget* control, TPopupMenu* menu);
TPopupMenu* PopupMenuOf(const QWidget* control);
