#pragma once

// A lookup dialog like TF_PesquisaGlobal5 without an initial order, with
// "Contendo" first among the match modes, without ROWID hiding and without
// confirming a single hit by itself.

#include "PesquisaGlobalBase.h"

class TF_PesquisaGlobal2 : public TF_PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(TComponentOwner* owner);

    TSpeedButton* B_Pesquisa = nullptr;

    // As TF_PesquisaGlobal5::Open without the order; DefaultOperator counts
    // in this dialog's list ("Contendo", "Iniciado", "Finalizado", "=", ...).
    vdb::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void B_PesquisaClick(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormShow(QObject* Sender);

protected:
    void CreateControls() override;
    TSpeedButton* SearchButton() const override { return B_Pesquisa; }
};

// The match modes in this dialog's order.
QStringList MatchModes2();

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
