#pragma once

// The edit screen of one cut mix ("Mix de Cortes Detalhes") on the detail
// screen base: the mix's code, description and weighing mode, bound to the
// data source of the list screen that owns it, above the page control with
// the pages of the mix's origin and derived products.

#include "framework/C_DetailGrid5.h"

#include "TDBEdit.h"
#include "TDBText.h"
#include "TLabel.h"
#include "TPageControl.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TcxDBRadioGroup.h"

class TF_MixCorte;

class TF_MixCorteDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // `owner` is the list screen (F_MixCorte) whose DS_MainTable the
    // controls are bound to.
    explicit TF_MixCorteDetalhe(TF_MixCorte* owner);

    TPanel* pnlDados;
    TLabel* lblCodigo;
    TDBText* txtCodigo;
    TLabel* lblDescricao;
    TDBEdit* edtDescricao;
    TLabel* Label1;
    TcxDBRadioGroup* RGFormaPesagem;
    TPageControl* PageControl1;
    TTabSheet* tsProdutosOrigem;
    TTabSheet* tsProdutosDerivados;
};
