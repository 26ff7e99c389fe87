#pragma once

// The edit screen of one cut mix ("Mix de Cortes Detalhes") on the detail
// screen base: the mix's code, description and weighing mode, bound to the
// data source of the list screen that owns it, above the page control with
// the pages of the mix's origin and derived products.
//
// The mix's own fields are saved by the base's transaction. Every change to
// the two product lists is written at the moment its row is posted or
// deleted, on its own, never inside that transaction; the screen finishes
// the mix's transaction before it adds or removes a product. The screen
// enforces the cut mix's rules when a derived row is posted, when the
// weighing mode changes, when the mix is saved and when the screen closes;
// each refusal shows its warning and ends the operation silently, leaving
// the database as it was.

#include "framework/C_DetailGrid5.h"

#include "TDBEdit.h"
#include "TDBText.h"
#include "TLabel.h"
#include "TPageControl.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TSpeedButton.h"
#include "TcxDBRadioGroup.h"
#include "TcxGrid.h"
#include "TcxGridTableView.h"

#include "TDataSource.h"
#include "TQuery.h"
#include "TUpdateSQL.h"
#include "Variant.h"

class TF_MixCorte;

class TF_MixCorteDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // `owner` is the list screen (F_MixCorte) whose DS_MainTable the
    // controls are bound to.
    explicit TF_MixCorteDetalhe(TF_MixCorte* owner);
    // Lets go of the handlers first: the base frees the page control, the
    // option group and the lists after this screen's own part is gone, and
    // they must not call back into it meanwhile.
    ~TF_MixCorteDetalhe() override;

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

    // The grids and button strips of the two product pages (from grd_Origem
    // to btnExcluirProdutoDerivado) are built when the screen is first shown,
    // or by whatever needs them before: nothing of them is seen until then.
    void EnsureProductPages();
    void setVisible(bool visible) override;

    // --- origin products page ---------------------------------------------------
    TcxGrid* grd_Origem = nullptr;
    TcxGridDBTableView* view_Origem = nullptr;
    TcxGridDBColumn* view_OrigemID_MIX_CORTE_ORIGEM = nullptr;
    TcxGridDBColumn* view_OrigemID_MIX_CORTE = nullptr;
    TcxGridDBColumn* view_OrigemSEQUENCIAL_PRODUTO = nullptr;
    TcxGridDBColumn* view_OrigemCODIGO_PRODUTO = nullptr;
    TcxGridDBColumn* view_OrigemDESCRICAO_PRODUTO = nullptr;
    TcxGridLevel* lvl_Origem = nullptr;
    TPanel* pnlBotoesOrigem = nullptr;
    TSpeedButton* btnInserirProdutoOrigem = nullptr;
    TSpeedButton* btnExcluirProdutoOrigem = nullptr;

    // --- derived products page ----------------------------------------------------
    TcxGrid* grd_Derivados = nullptr;
    TcxGridDBTableView* view_Derivados = nullptr;
    TcxGridDBColumn* view_DerivadosID_MIX_CORTE_DERIVADO = nullptr;
    TcxGridDBColumn* view_DerivadosID_MIX_CORTE = nullptr;
    TcxGridDBColumn* view_DerivadosSEQUENCIAL_PRODUTO = nullptr;
    TcxGridDBColumn* view_DerivadosCODIGO_PRODUTO = nullptr;
    TcxGridDBColumn* view_DerivadosDESCRICAO_PRODUTO = nullptr;
    TcxGridDBColumn* view_DerivadosPERCENTUAL_PESO_ENTRADA = nullptr;
    TcxGridDBColumn* view_DerivadosPALETIZAR = nullptr;
    TcxGridDBColumn* view_DerivadosID_MODELO_PALLET = nullptr;
    TcxGridDBColumn* view_DerivadosDESCRICAO_MODELO_PALLET = nullptr;
    TcxGridDBColumn* view_DerivadosREUTILIZA_ETIQUETA = nullptr;
    TcxGridLevel* lvl_Derivados = nullptr;
    TPanel* pnlBotoesDerivados = nullptr;
    TSpeedButton* btnInserirProdutoDerivado = nullptr;
    TSpeedButton* btnExcluirProdutoDerivado = nullptr;

    // --- data ------------------------------------------------------------------------
    vdb::TQuery* Q_Origem;
    vdb::TDataSource* DS_Origem;
    vdb::TUpdateSQL* Upd_Origem;
    vdb::TQuery* Q_Derivados;
    vdb::TDataSource* DS_Derivados;
    vdb::TUpdateSQL* Upd_Derivados;
    vdb::TQuery* Q_ModeloPallet;
    vdb::TDataSource* DS_ModeloPallet;
    vdb::TQuery* Q_EtiquetaProduto;
    vdb::TDataSource* DS_EtiquetaProduto;

    // The position of the weighing-mode option selected when the user began
    // to change it (-1 for none).
    vdb::Variant vOldValue;

    // --- handlers ----------------------------------------------------------------------
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    // Runs the checks of "&Grava" before the base saves and starts a new mix.
    void B_NovoClick(QObject* Sender) override;
    void btnInserirProdutoOrigemClick(QObject* Sender);
    void btnExcluirProdutoOrigemClick(QObject* Sender);
    void btnInserirProdutoDerivadoClick(QObject* Sender);
    void btnExcluirProdutoDerivadoClick(QObject* Sender);
    void PageControl1Change(QObject* Sender);
    void RGFormaPesagemEditing(QObject* Sender, bool& CanEdit);
    void RGFormaPesagemClick(QObject* Sender);
    void Q_OrigemBeforeOpen(vdb::TDataSet* DataSet);
    void Q_OrigemAfterPost(vdb::TDataSet* DataSet);
    void Q_OrigemAfterDelete(vdb::TDataSet* DataSet);
    void Q_DerivadosBeforeOpen(vdb::TDataSet* DataSet);
    void Q_DerivadosNewRecord(vdb::TDataSet* DataSet);
    void Q_DerivadosBeforePost(vdb::TDataSet* DataSet);
    void Q_DerivadosAfterPost(vdb::TDataSet* DataSet);
    void Q_DerivadosAfterDelete(vdb::TDataSet* DataSet);
    void Q_DerivadosAfterScroll(vdb::TDataSet* DataSet);
    void view_DerivadosPALETIZARPropertiesEditValueChanged(QObject* Sender);
    void view_DerivadosREUTILIZA_ETIQUETAPropertiesEditValueChanged(QObject* Sender);

private:
    // One of the two product lists with what adding and removing need.
    struct ProductList {
        TSpeedButton* insertButton;
        vdb::TQuery* query;
        QString keyField;
        QString sequence;
        QString (*searchSql)(double mixKey);
    };
    ProductList originList() const;
    ProductList derivedList() const;
    void incluirProduto(const ProductList& list);
    void excluirProduto(const ProductList& list);
    // The list the context menu acts on: the one it was opened in.
    ProductList popupList() const;

    int ContaReutilizaEtiqueta() const;
    int ContaNaoImprimir() const;
    // In hundredths: 100.00 is 10000.
    qint64 SomaPercentuais() const;

    bool virtualMode() const;
    bool viewOnly() const;
    double mixKey() const;
    // Saves the mix record when it holds changes and puts it into edit state.
    void saveMixAndEdit();
    // The checks of saving, in their order, on the lists as stored: the
    // first rule broken shows its warning and ends the operation silently;
    // a mix deleted meanwhile is an UpdateFailed error.
    void refuseWhatSavingRefuses();
    // The warning of the first rule of saving broken, in their order; empty
    // when none is.
    QString firstSavingRuleBroken() const;
    void reopenLabelOptions(const QString& weighingMode);
    // The current derived row, palletised in a virtual mode, names no model.
    bool currentRowLacksPalletModel() const;
    // The current derived row carries "Não Imprimir" without "Paletizar".
    bool currentRowMisusesDoNotPrint() const;
    void setPalletColumnsVisible(bool visible);
    // "Percentual" is shown exactly when the mix is weighed virtually.
    void showPercentageForMixMode();
    void warnOfStoredRulesBroken();
    bool rereadLists();
    bool mixStored() const;
};
