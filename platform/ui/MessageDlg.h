#pragma once

#include "UiTypes.h"

#include <QString>

// The standard message boxes.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6
};

// A set of buttons: mbOK, mbYes | mbNo, mbYes | mbNo | mbCancel, ...
using TMsgDlgButtons = unsigned;

inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Shows `Msg` in a modal box of the given type with the given buttons and
// returns the modal result of the button pressed (mbYes -> mrYes, ...). Esc
// and the close box answer Cancel, else No, else OK, whichever the box has.
// While a MessageResponder is installed it answers instead of a box.
int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);

// An information box with an OK button, titled with the application's title.
void ShowMessage(const QString& Msg);

// The title of a box of the given type and the caption of a button, in the
// active language when the language dispatcher has a translation for them
// (context "TMsgDlg", source the Portuguese text), else in Portuguese. Every
// box takes them from there, so that the boxes of one operation never mix
// languages.
QString MsgDlgCaption(TMsgDlgType DlgType);
QString MsgDlgButtonCaption(TMsgDlgBtn Button);

// The modal result a button stands for.
int MsgDlgButtonResult(TMsgDlgBtn Button);

// The answer of Esc: Cancel, else No, else OK, else the first button there is.
int MsgDlgEscapeResult(TMsgDlgButtons Buttons);
