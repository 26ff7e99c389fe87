#pragma once

// The cut-mix list screen ("Produto Mix"): every mix with its code,
// description and weighing mode, on the browse screen base. New, edit and
// delete go through the detail screen it owns; after a new or edited mix the
// list is reloaded and stands on its first row.

#include "framework/C_EntryGrid5.h"

#include "TcxGrid.h"
#include "TcxStyleRepository.h"

class TF_MixCorteDetalhe;

class TF_MixCorte : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_MixCorte(TComponentOwner* owner);

    TcxStyleRepository* Main_StyleRepository;
    TcxGrid* cxGridPrincipla;
    TcxGridDBTableView* cxGridPrinciplaDBTV;
    TcxGridDBColumn* cxGridPrinciplaDBTVID_PRODUTO_MIX;
    TcxGridDBColumn* cxGridPrinciplaDBTVDESCRICAO;
    TcxGridDBColumn* cxGridPrinciplaFORMA_PESAGEM;
    TcxGridLevel* cxGridPrinciplaLevel;

    // The detail screen, owned by this screen for its whole life.
    TF_MixCorteDetalhe* F_MixCorteDetalhe = nullptr;

    // Opens the screen. Non-modal: shows it and returns. Modal: shows it
    // modally when the computer's clock lies within 3 hours of the
    // server's (else warns), then frees the screen either way. The clocks
    // are read in both modes; a failure to read the server's clock ends
    // the opening before anything is shown.
    void AbreTela(bool Modal);

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void B_PrintClick(QObject* Sender) override;
    void MainTableAfterInsert(vdb::TDataSet* DataSet);
    void MainTableBeforePost(vdb::TDataSet* DataSet);
};

// The most recently created list screen; nothing once a modal one is freed.
extern TF_MixCorte* F_MixCorte;
