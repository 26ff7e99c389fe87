#pragma once

// A resizable single screen of the framework: a "&Sair" button on the tool
// bar, Esc to leave, Enter to move between fields. Screens derive from it
// and put their own buttons to the right of B_Sair.

#include "C_Global_Form5.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"

// The framework's Enter key: in a plain data grid (TDBGrid or a descendant)
// the grid's selected column moves one to the right, from the last back to
// the first, and the key reaches the grid; in a multi-line text box it is
// left alone when `memoTakesEnter`; anywhere else it is swallowed and the
// focus moves to the next control in tab order, as Tab does. Other keys are
// left alone.
void EnterMovesOn(TForm& form, QChar& Key, bool memoTakesEnter);

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(TComponentOwner* owner);

    TSpeedButton* B_Sair;
    TPopupMenu* PopupMenu3;
    TMenuItem* Sair1;

    // Descendants that handle the same event call these first.
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void FormCreate(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    // Enter moves to the next control as Tab does; in a data grid it moves
    // the selected column (from the last back to the first) and reaches the
    // grid; in a multi-line text box it starts a new line.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};
