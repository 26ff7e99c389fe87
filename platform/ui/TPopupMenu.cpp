/*
 * Attaches context menus to widgets through dynamic properties, so a widget needs no special class
 * to have one. A right click looks up the menu attached at that moment and opens it with Popup().
 * Counting, indexing and the shortcut search consider TMenuItem actions and pass over plain ones.
 */
#include "TPopupMenu.h"

#include "Guard.h"
#include "TMenuItem.h"

namespace {

const char* const popupMenuProperty = "vuiPopupMenu";
const char* const popupHookedProperty = "vuiPopupHooked";

void showMenuOf(QWidget* control, const QPoint& localPos)
{
    if (TPopupMenu* menu = PopupMenuOf(control))
        menu->Popup(control->mapToGlobal(localPos));
}

} // namespace

TPopupMenu::TPopupMenu(QWidget* owner, const QString& name) : QMenu(owner)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    // Shortcut names follow the language active when the menu opens.
    connect(this, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : actions())
            if (auto* item = qobject_cast<TMenuItem*>(action))
                item->UpdateText();
    });
}

int TPopupMenu::Count() const
{
    int count = 0;
    for (QAction* action : actions())
        if (qobject_cast<TMenuItem*>(action))
            ++count;
    return count;
}

TMenuItem* TPopupMenu::Items(int index) const
{
    // With a plain action followed by items A and B, index 0 gives A and 1 gives B.
    int i = 0;
    for (QAction* action : actions())
        if (auto* item = qobject_cast<TMenuItem*>(action)) {
            if (i == index)
                return item;
            ++i;
        }
    return nullptr;
}

TMenuItem* TPopupMenu::FindShortCut(QKeyCombination key) const
{
    // The first match in menu order wins, and a disabled item is returned as well, so the caller
    // has to check.
    for (QAction* action : actions())
        if (auto* item = qobject_cast<TMenuItem*>(action); item && item->HasShortCut(key))
            return item;
    return nullptr;
}

void TPopupMenu::Popup(const QPoint& screenPos)
{
    // The handler runs before the menu opens, so that its changes to the items show at once.
    if (OnPopup)
        OnPopup(this);
    popup(screenPos);
}

void SetPopupMenu(QWidget* control, TPopupMenu* menu)
{
    // Stored as QObject*, the type PopupMenuOf() reads back before its unchecked cast; nothing but
    // a TPopupMenu may go into this property.
    control->setProperty(popupMenuProperty, QVariant::fromValue(static_cast<QObject*>(menu)));
    if (menu) {
        QObject::connect(menu, &QObject::destroyed, control, [control, menu] {
            // Another menu may have been attached since, and the end of the old one must not
            // detach it.
            if (control->property(popupMenuProperty).value<QObject*>() == menu)
                control->setProperty(popupMenuProperty, QVariant());
        });
    }
    // The hook is made once and outlasts a detach. A second connection would open the menu twice
    // per click; without a menu, showMenuOf() does nothing.
    if (!control->property(popupHookedProperty).toBool()) {
        control->setProperty(popupHookedProperty, true);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        Connect(control, &QWidget::customContextMenuRequested,
                [control](const QPoint& pos) { showMenuOf(control, pos); });
    }
}

TPopupMenu* PopupMenuOf(const QWidget* control)
{
    if (!control)
        return nullptr;
    return static_cast<TPopupMenu*>(control->property(popupMenuProperty).value<QObject*>());
}
