#pragma once

#include "UiTypes.h"

#include <QAction>
#include <QKeySequence>
#include <QString>

class TPopupMenu;

// A command of a popup menu. The caption "-" makes it a separator. Its
// shortcut is looked up by the form that holds the focused control (see
// TForm), not registered with Qt.
class TMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // Appended to `menu`; owned by the owner of the menu (normally the form).
    explicit TMenuItem(TPopupMenu* menu, const QString& name = {});

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    QKeySequence ShortCut() const { return shortCut_; }
    void SetShortCut(const QKeySequence& shortCut);
    // True when the item's shortcut is this key.
    bool HasShortCut(QKeyCombination key) const;

    // Qt counts a hidden action as disabled; a hidden item keeps its own
    // enabled state and its shortcut keeps working.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    bool IsSeparator() const { return isSeparator(); }

    TNotifyEvent OnClick;

    // Runs the click handler bound now, when the item is enabled. Exceptions
    // reach the caller; a click by the user goes through the guard.
    void Click();

    // Writes the caption and the shortcut's name (ShortCutToText, in the
    // active language) into the text menus show; done again each time the
    // item's menu opens.
    void UpdateText();

private:
    QString caption_;
    QKeySequence shortCut_;
    bool enabled_ = true;
};

// A shortcut as the platform's menus name it: the modifiers "Shift+",
// "Ctrl+", "Alt+" in that order, then the key: "Enter", "Esc", "BkSp", "Tab",
// "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down",
// "Ins", "Del", a letter, a digit, or F1 to F24. Each name is given in the
// active language where the module's translations have it (context
// "TMenuItem", the name above as source text).
QString ShortCutToText(const QKeySequence& shortCut);

// The key as menus compare it: the keypad flag dropped and the keypad Enter
// taken as Enter.
QKeyCombination NormalizedKey(Qt::KeyboardModifiers modifiers, int key);
