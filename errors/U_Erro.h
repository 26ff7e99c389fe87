#pragma once

// The error dialog: the module's one way of reporting failures. Its method
// Translate is the application object's exception handler once the host has
// attached the module (DBSync).

#include "TCustomMemo.h"
#include "TForm.h"
#include "TImage.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"

#include <QString>
#include <exception>

class TMemo;

class TF_Erro : public TForm {
    Q_OBJECT
public:
    explicit TF_Erro(TComponentOwner* owner);

    TImage* Image1;
    TSpeedButton* SpeedButton1;
    TImage* Image2;
    TMemo* Memo1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Copiarinformaestcnicas1;
    TMenuItem* Fechar1;

    // The exception handler: a failure of the host's online accounting
    // (marker "CTB_ONLINE") is recorded on the server, its inconsistencies
    // listed in the inconsistency screen (modally, when there are any) and
    // cleared again; with none to list it is shown as any other failure is:
    // in the server's wording, with the raw text kept as technical
    // information. Never lets a failure of its own escape: it then shows the
    // raw message.
    void Translate(QObject* Sender, const std::exception& E);

    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The raw text of the last error shown.
    QString MensagemTecnica() const { return sMensagemTecnica; }

private:
    void buildLayout();
    bool TratarFalhaContabil();
    bool MostrarInconsistencias();
    void ZerarInconsistencias();
    void MostrarMensagem(const QString& mensagemTecnica);
    QString MensagemDoServidor(const QString& mensagemTecnica);
    void ExibirDialogo(const QString& mensagemTecnica, const QString& mensagemExibida);

    QString sMensagemTecnica;
};

extern TF_Erro* F_Erro;
