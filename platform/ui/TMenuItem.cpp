#include "TMenuItem.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TPopupMenu.h"

TMenuItem::TMenuItem(TPopupMenu* menu, const QString& name) : QAction(menu)
{
    setObjectName(name);
    if (menu)
        menu->addAction(this);
    InsertIntoParentOwner(this);
    Connect(this, &QAction::triggered, [this] { Click(); });
}

void TMenuItem::SetCaption(const QString& caption)
{
    caption_ = caption;
    setSeparator(caption == QLatin1String("-"));
    updateText();
}

void TMenuItem::SetShortCut(const QKeySequence& shortCut)
{
    shortCut_ = shortCut;
    updateText();
}

bool TMenuItem::HasShortCut(QKeyCombination key) const
{
    if (shortCut_.isEmpty())
        return false;
    const QKeyCombination own = shortCut_[0];
    return NormalizedKey(own.keyboardModifiers(), own.key()) == key;
}

void TMenuItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    setEnabled(enabled);
}

void TMenuItem::Click()
{
    if (enabled_)
        CallEvent(OnClick, this);
}

void TMenuItem::updateText()
{
    // The shortcut is shown after a tab, where menus show shortcuts.
    QString text = caption_;
    if (!shortCut_.isEmpty())
        text += QLatin1Char('\t') + shortCut_.toString(QKeySequence::NativeText);
    setText(text);
}

QKeyCombination NormalizedKey(Qt::KeyboardModifiers modifiers, int key)
{
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    return QKeyCombination(modifiers & ~Qt::KeypadModifier, static_cast<Qt::Key>(key));
}
