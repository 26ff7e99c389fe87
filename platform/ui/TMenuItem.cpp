/*
 * Implements menu items that run OnClick and show their caption with the shortcut's name. The
 * shortcut stays in this class and is not handed to QAction, so a key press finds the item through
 * HasShortCut(), while a user's click comes in by the triggered signal and ends in Click(). The
 * free functions below turn a shortcut into text, piece by piece, using the module's translations
 * when a dispatcher exists.
 */
#include "TMenuItem.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TPopupMenu.h"
#include "TsiLangDispatcher.h"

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
    // Any other caption turns a former separator back into an ordinary item.
    setSeparator(caption == QLatin1String("-"));
    UpdateText();
}

void TMenuItem::SetShortCut(const QKeySequence& shortCut)
{
    shortCut_ = shortCut;
    UpdateText();
}

bool TMenuItem::HasShortCut(QKeyCombination key) const
{
    if (shortCut_.isEmpty())
        return false;
    // Just the first combination of a sequence counts: with "Ctrl+K, Ctrl+C" the item answers to
    // Ctrl+K.
    const QKeyCombination own = shortCut_[0];
    // Only the item's own key is normalized here. The caller must pass `key` through
    // NormalizedKey() too, or a press of the keypad Enter would not match.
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

void TMenuItem::UpdateText()
{
    // The shortcut is shown after a tab, where menus show shortcuts.
    QString text = caption_;
    // "Open" with Ctrl+O becomes "Open", a tab, then "Ctrl+O"; caption_ itself stays without the
    // shortcut, so repeated updates do not pile up names.
    if (!shortCut_.isEmpty())
        text += QLatin1Char('\t') + ShortCutToText(shortCut_);
    setText(text);
}

namespace {

// A name of the platform's menus, in the active language where the module
// has a translation for it.
QString menuKeyName(const char* name)
{
    const QString source = QLatin1String(name);
    if (const TsiLangDispatcher* dispatcher = TsiLangDispatcher::Module()) {
        const QString translated = dispatcher->Translate(dispatcher->ActiveLanguage(), QStringLiteral("TMenuItem"), source);
        if (!translated.isEmpty())
            return translated;
    }
    return source;
}

QString keyName(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Backspace: return menuKeyName("BkSp");
    case Qt::Key_Tab: return menuKeyName("Tab");
    case Qt::Key_Return:
    case Qt::Key_Enter: return menuKeyName("Enter");
    case Qt::Key_Escape: return menuKeyName("Esc");
    case Qt::Key_Space: return menuKeyName("Space");
    case Qt::Key_PageUp: return menuKeyName("PgUp");
    case Qt::Key_PageDown: return menuKeyName("PgDn");
    case Qt::Key_End: return menuKeyName("End");
    case Qt::Key_Home: return menuKeyName("Home");
    case Qt::Key_Left: return menuKeyName("Left");
    case Qt::Key_Up: return menuKeyName("Up");
    case Qt::Key_Right: return menuKeyName("Right");
    case Qt::Key_Down: return menuKeyName("Down");
    case Qt::Key_Insert: return menuKeyName("Ins");
    case Qt::Key_Delete: return menuKeyName("Del");
    default: break;
    }
    // Qt's codes for these keys equal the character codes, so Key_A (0x41) converts straight to
    // "A".
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return QString(QChar(char16_t(key)));
    // The function keys have consecutive codes: F5 lies 4 above F1, and adding 1 gives 5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(int(key) - int(Qt::Key_F1) + 1);
    // Remaining keys get Qt's portable name, which does not change with the language.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

} // namespace

QString ShortCutToText(const QKeySequence& shortCut)
{
    if (shortCut.isEmpty())
        return {};
    const QKeyCombination combination = shortCut[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QString text;
    // The order is fixed by these tests, not by how the shortcut was written: Ctrl+Shift+F5 reads
    // "Shift+Ctrl+F5".
    if (modifiers & Qt::ShiftModifier)
        text += menuKeyName("Shift+");
    if (modifiers & Qt::ControlModifier)
        text += menuKeyName("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += menuKeyName("Alt+");
    return text + keyName(combination.key());
}

QKeyCombination NormalizedKey(Qt::KeyboardModifiers modifiers, int key)
{
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Ctrl with the keypad Enter comes out as Ctrl+Return, equal to the same press on the main
    // keys.
    return QKeyCombination(modifiers & ~Qt::KeypadModifier, static_cast<Qt::Key>(key));
}
