/*
 * Shows standard message boxes and turns the button pressed into a modal result. MessageDlg hands
 * the call to the active MessageResponder when there is one; otherwise showBox builds a
 * QMessageBox, announces its modal loop to ModalDriver and runs it. Titles and button captions
 * both go through standardText, which asks the language dispatcher and falls back to the
 * Portuguese source text. escapeButton holds the one rule for Esc, which the box and
 * MsgDlgEscapeResult share.
 */
#include "MessageDlg.h"

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TApplication.h"
#include "TsiLangDispatcher.h"

#include <QAbstractButton>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <array>

namespace {

// The buttons in the order a box shows them.
constexpr std::array<TMsgDlgBtn, 7> buttonOrder{mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore};

// Texts of the standard boxes are looked up under this translation context.
const char* const standardContext = "TMsgDlg";

QString standardText(const QString& portuguese)
{
    // Without a dispatcher, or when it returns an empty translation, the source text itself is
    // shown, so a caption is not blanked by a missing translation.
    if (const TsiLangDispatcher* dispatcher = TsiLangDispatcher::Module()) {
        const QString translated = dispatcher->Translate(dispatcher->ActiveLanguage(),
                                                         standardContext, portuguese);
        if (!translated.isEmpty())
            return translated;
    }
    return portuguese;
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return QMessageBox::YesRole;
    case mbNo: return QMessageBox::NoRole;
    case mbOK: return QMessageBox::AcceptRole;
    case mbCancel: return QMessageBox::RejectRole;
    case mbAbort: return QMessageBox::RejectRole;
    case mbRetry: return QMessageBox::AcceptRole;
    case mbIgnore: return QMessageBox::AcceptRole;
    }
    return QMessageBox::InvalidRole;
}

// Object names of the buttons of a real box, for tests that press them.
QString buttonName(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return QStringLiteral("mbYes");
    case mbNo: return QStringLiteral("mbNo");
    case mbOK: return QStringLiteral("mbOK");
    case mbCancel: return QStringLiteral("mbCancel");
    case mbAbort: return QStringLiteral("mbAbort");
    case mbRetry: return QStringLiteral("mbRetry");
    case mbIgnore: return QStringLiteral("mbIgnore");
    }
    return {};
}

// Picks Cancel, No or OK in that order: mbYes | mbNo gives mbNo. A set with none of the three,
// such as mbAbort | mbRetry | mbIgnore, takes its first button in buttonOrder, here mbAbort. An
// empty set gives mbOK.
TMsgDlgBtn escapeButton(TMsgDlgButtons buttons)
{
    for (TMsgDlgBtn candidate : {mbCancel, mbNo, mbOK})
        if (buttons & candidate)
            return candidate;
    for (TMsgDlgBtn candidate : buttonOrder)
        if (buttons & candidate)
            return candidate;
    return mbOK;
}

int showBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // A set without a known button becomes a plain OK box, so that there is something to press.
    if ((buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore)) == 0)
        buttons = mbOK;
    QMessageBox box(iconOf(type), MsgDlgCaption(type), text);
    box.setWindowModality(Qt::ApplicationModal);
    QHash<QAbstractButton*, int> results;
    bool first = true;
    for (TMsgDlgBtn button : buttonOrder) {
        if (!(buttons & button))
            continue;
        QPushButton* pushButton = box.addButton(MsgDlgButtonCaption(button), roleOf(button));
        pushButton->setObjectName(buttonName(button));
        results.insert(pushButton, MsgDlgButtonResult(button));
        // The first button in buttonOrder is the default: with mbYes | mbNo, Enter answers Yes
        // while Esc answers No.
        if (first)
            box.setDefaultButton(pushButton);
        if (button == escapeButton(buttons))
            box.setEscapeButton(pushButton);
        first = false;
    }
    // This has to precede exec(), which returns only after the box has closed; a queued step
    // posted later would miss the loop.
    ModalDriver::ModalLoopStarting(&box);
    box.exec();
    // A clicked button that is not in the table, null included, counts as the Esc answer.
    return results.value(box.clickedButton(), MsgDlgEscapeResult(buttons));
}

} // namespace

QString MsgDlgCaption(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning: return standardText(QStringLiteral("Advertência"));
    case mtError: return standardText(QStringLiteral("Erro"));
    case mtInformation: return standardText(QStringLiteral("Informação"));
    case mtConfirmation: return standardText(QStringLiteral("Confirmação"));
    case mtCustom: break;
    }
    // Custom boxes have no title of their own and carry the application's, which is not translated
    // here.
    return Application().Title;
}

QString MsgDlgButtonCaption(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes: return standardText(QStringLiteral("&Sim"));
    case mbNo: return standardText(QStringLiteral("&Não"));
    case mbOK: return standardText(QStringLiteral("OK"));
    case mbCancel: return standardText(QStringLiteral("Cancela"));
    case mbAbort: return standardText(QStringLiteral("&Anular"));
    case mbRetry: return standardText(QStringLiteral("&Repetir"));
    case mbIgnore: return standardText(QStringLiteral("&Ignorar"));
    }
    return {};
}

int MsgDlgButtonResult(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    }
    return mrNone;
}

int MsgDlgEscapeResult(TMsgDlgButtons Buttons)
{
    return MsgDlgButtonResult(escapeButton(Buttons));
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpCtx*/)
{
    // The responder receives the button set as the caller gave it, before showBox would replace an
    // empty one with mbOK.
    if (MessageResponder* responder = MessageResponder::Active())
        return responder->Respond({Msg, DlgType, Buttons, MsgDlgCaption(DlgType)});
    return showBox(Msg, DlgType, Buttons);
}

void ShowMessage(const QString& Msg)
{
    // mtCustom gives the box the application's title and no icon.
    MessageDlg(Msg, mtCustom, mbOK);
}
