/*
 * Edits one cutting mix: its header fields, the list of origin products and the list of derived
 * products. The header is bound to the list screen's own data source and is saved as one record,
 * while each product row goes to the database as soon as it is posted or deleted. Both lists are
 * read by the mix's key, bound just before they open, so the mix is saved before a product is
 * added to it. The queries exist from construction; the grids over them are built on first use.
 * Saving and closing reread the lists before judging the rules on percentages, pallet models and
 * labels.
 */
#include "U_MixCorteDetalhe.h"

#include "MixCorteModel.h"
#include "MixCorteRules.h"
#include "U_MixCorte.h"

#include "data/U_VORTA.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/FormParts.h"

#include "EAbort.h"
#include "Errors.h"
#include "MessageDlg.h"
#include "TcxEditProperties.h"

#include <exception>
#include <utility>

namespace {

TLabel* caption(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new TLabel(parent, name);
    label->SetCaption(text);
    label->move(left, top);
    return label;
}


// The sum and pallet model warnings are used on opening, saving and closing alike, so a broken
// rule reads the same wherever the user meets it.
const QString SomaPercentuaisMsg = QStringLiteral("Atenção! A soma dos percentuais precisa ser 100%!");
const QString ModeloPalletMsg = QStringLiteral(
    "Atenção! Ao marcar o produto derivado para \"Paletizar\" é obrigatório informar o \"Modelo do Pallet\"!");
const QString NaoImprimirMsg = QStringLiteral(
    "Atenção! A opção \"Não Imprimir\" somente pode ser informada se \"Paletizar\" estiver selecionado.");
const QString ReutilizaEtiquetaMsg =
    QStringLiteral("Apenas um produto derivado pode estar marcado para \"Reutilizar Etiqueta\"!");
const QString BalancaMsg = QStringLiteral(
    "Atenção! Não é possível alterar a forma de pesagem do Mix de Corte para \"Balança\" quando há produtos "
    "derivados marcados para \"Paletizar\" e \"Não Imprimir\" etiqueta, .");
const QString FalhaIncluirMsg = QStringLiteral("Falha ao Incluir o Novo Produto.");
const QString ExcluirPergunta = QStringLiteral("Deseja excluir o registro selecionado?");

// The lists name the shared connection as their design did.
const QString ListConnection = QStringLiteral("data_base");

// A product list's view: rows are added and removed by the page's buttons,
// never in the grid; columns fitted to the width, no grouping box.
TcxGridDBTableView* productView(TcxGrid* grid, const QString& name, bool cellsEditable)
{
    // cellsEditable is only the starting value: FormShow sets it again for the derived list
    // according to the view-only mode. The origin list passes false and stays read-only, since its
    // rows hold nothing but the chosen product.
    auto* view = new TcxGridDBTableView(grid, name);
    view->OptionsData.Editing = cellsEditable;
    view->OptionsData.Inserting = false;
    view->OptionsData.Deleting = false;
    view->OptionsView.ColumnAutoWidth = true;
    view->OptionsView.GroupByBox = false;
    return view;
}

TcxGridDBColumn* hiddenColumn(TcxGridDBTableView* view, const QString& name, const QString& field)
{
    // The column is kept in the view without being shown, so the keys of a row are part of the
    // grid's data but not of its layout.
    TcxGridDBColumn* column = view->CreateColumn(name);
    column->SetFieldName(field);
    column->SetVisible(false);
    return column;
}

TPanel* buttonStrip(QWidget* page, const QString& name)
{
    // The width of 30 fits the 26 wide buttons of stripButton with a margin of 2 on each side.
    auto* strip = new TPanel(page, name);
    strip->SetAlign(alRight);
    strip->setFixedWidth(30);
    strip->SetBevelOuter(bvNone);
    return strip;
}

TSpeedButton* stripButton(TPanel* strip, const QString& name, bool insert)
{
    // The insert flag picks hint, caption and place together. The insert button covers 2 to 28
    // from the top and the delete button starts at 32, which leaves a gap of 4 between them.
    auto* button = new TSpeedButton(strip, name);
    button->SetFlat(true);
    button->SetHint(insert ? QStringLiteral("Incluir Produto") : QStringLiteral("Excluir Produto"));
    button->SetShowHint(true);
    button->SetCaption(insert ? QStringLiteral("+") : QStringLiteral("-"));
    button->setGeometry(2, insert ? 2 : 32, 26, 26);
    return button;
}

vdb::TQuery* listQuery(QObject* owner, const QString& name, const QStringList& sql)
{
    // The query is only prepared here, not opened. The lists that depend on the mix or on the
    // weighing mode have a parameter that must be bound before each opening.
    auto* query = new vdb::TQuery(owner);
    query->SetName(name);
    query->DatabaseName = ListConnection;
    query->SetSQL(sql);
    return query;
}

vdb::TDataSource* dataSource(QObject* owner, const QString& name, vdb::TDataSet* dataSet)
{
    auto* source = new vdb::TDataSource(owner);
    source->setObjectName(name);
    source->SetDataSet(dataSet);
    return source;
}

vdb::TUpdateSQL* updateObject(QObject* owner, const QString& name, vdb::TQuery* query, const QStringList& insertSql,
                              const QStringList& modifySql, const QStringList& deleteSql)
{
    // With cached updates on, a post or delete changes only the query's cache; the statements
    // given here run when writeAtOnce applies it. A list set up this way therefore needs its
    // AfterPost and AfterDelete handlers, or its changes would never reach the database.
    auto* update = new vdb::TUpdateSQL(owner);
    update->setObjectName(name);
    update->InsertSQL = insertSql;
    update->ModifySQL = modifySql;
    update->DeleteSQL = deleteSql;
    query->CachedUpdates = true;
    query->UpdateObject = update;
    return update;
}

bool inEditOrInsert(const vdb::TDataSet* dataSet)
{
    // Both states mean that a row holds changes not yet posted. For the mix this decides whether
    // Grava is called, for a list whether there is a row to post or cancel.
    return dataSet->State() == vdb::TDataSetState::dsEdit || dataSet->State() == vdb::TDataSetState::dsInsert;
}

void reopen(vdb::TDataSet* dataSet)
{
    // Opening again runs the query's BeforeOpen, so a product list takes the key the mix has at
    // that moment and not the one it was first opened with.
    dataSet->Close();
    dataSet->Open();
}

// A posted or deleted list row goes to the database at once, on its own:
// the mix's save transaction is never open here. A refused write leaves the
// list as the database holds it.
void writeAtOnce(vdb::TDataSet* dataSet)
{
    // The cache is emptied in both outcomes: CommitUpdates after a successful write, CancelUpdates
    // after a refused one. Without the second, the refused row would stay pending and be sent
    // again with the next row. The exception goes on to the caller, so incluirProduto can still
    // report the failure.
    try {
        dataSet->ApplyUpdates();
    } catch (...) {
        dataSet->CancelUpdates();
        throw;
    }
    dataSet->CommitUpdates();
}

// A warning of the screen's rules, then the silent end of the operation.
[[noreturn]] void refuse(const QString& message)
{
    // The warning comes first because Abort leaves by an exception. Callers rely on this to stop:
    // in a BeforePost handler it prevents the post, in a save it prevents the write.
    MessageDlg(message, mtWarning, mbOK);
    Abort();
}

// Keeps the screen open after a closing check's warning.
void keepOpen(const QString& message, TCloseAction& action)
{
    // Unlike refuse, this returns normally: the caller must return at once, so that the base
    // class's closing does not run after the action was set to caNone.
    MessageDlg(message, mtWarning, mbOK);
    action = caNone;
}

// A field of the list's current row; null when the list has no row.
vdb::Variant currentRowValue(const vdb::TDataSet* dataSet, const QString& field)
{
    // The first row being inserted into an empty list is not counted as stored yet, but its fields
    // can be read; the test of the edit state lets the rules see that row too. A closed list gives
    // null instead of a failing field access.
    if (!dataSet->Active() || (dataSet->IsEmpty() && !inEditOrInsert(dataSet))) return {};
    return dataSet->FieldByName(field)->Value();
}

} // namespace

// Builds the header panel, the two empty pages and all the queries, then connects the events. The
// grids are left to EnsureProductPages, so the grid, view, column and strip button pointers stay
// unset until it has run.
TF_MixCorteDetalhe::TF_MixCorteDetalhe(TF_MixCorte* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_MixCorteDetalhe"));
    SetCaption(QStringLiteral("Mix de Cortes Detalhes"));
    SetClientSize(780, 441);
    // The header controls work on the list screen's record, so an edit here is an edit of the row
    // the list stands on, and no copy has to be carried back.
    vdb::TDataSource* mixSource = owner->DS_MainTable;

    pnlDados = new TPanel(this, QStringLiteral("pnlDados"));
    pnlDados->SetAlign(alTop);
    pnlDados->setFixedHeight(103);
    pnlDados->SetBevelOuter(bvNone);

    lblCodigo = caption(pnlDados, QStringLiteral("lblCodigo"), QStringLiteral("Código"), 12, 8);
    txtCodigo = new TDBText(pnlDados, QStringLiteral("txtCodigo"));
    txtCodigo->setGeometry(12, 24, 90, 21);
    QFont bold = txtCodigo->font();
    bold.setBold(true);
    txtCodigo->setFont(bold);
    QPalette navy = txtCodigo->palette();
    navy.setColor(QPalette::WindowText, Navy);
    txtCodigo->setPalette(navy);
    txtCodigo->SetDataSource(mixSource);
    txtCodigo->SetDataField(QStringLiteral("ID_MIX_CORTE"));

    lblDescricao = caption(pnlDados, QStringLiteral("lblDescricao"), QStringLiteral("Descrição"), 112, 8);
    edtDescricao = new TDBEdit(pnlDados, QStringLiteral("edtDescricao"));
    edtDescricao->setGeometry(112, 24, 656, 21);
    edtDescricao->SetCharCase(ecUpperCase);
    edtDescricao->SetDataSource(mixSource);
    edtDescricao->SetDataField(QStringLiteral("DESCRICAO"));

    Label1 = caption(pnlDados, QStringLiteral("Label1"), QStringLiteral("Pesagem"), 12, 52);
    RGFormaPesagem = new TcxDBRadioGroup(pnlDados, QStringLiteral("RGFormaPesagem"));
    RGFormaPesagem->setGeometry(12, 66, 756, 32);
    RGFormaPesagem->SetColumns(3);
    // The items are added in the order of WeighingModes because the handlers turn the item's
    // position into a code and test it for virtual weighing. What is stored in FORMA_PESAGEM is
    // the code, not the position.
    for (const mixcorte::WeighingMode& mode : mixcorte::WeighingModes)
        RGFormaPesagem->AddItem(mode.text.toString(), mode.code.toString());
    RGFormaPesagem->SetDataSource(mixSource);
    RGFormaPesagem->SetDataField(QStringLiteral("FORMA_PESAGEM"));

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(alClient);
    tsProdutosOrigem = new TTabSheet(PageControl1, QStringLiteral("tsProdutosOrigem"));
    tsProdutosOrigem->SetCaption(QStringLiteral("Produtos Origem"));
    tsProdutosDerivados = new TTabSheet(PageControl1, QStringLiteral("tsProdutosDerivados"));
    tsProdutosDerivados->SetCaption(QStringLiteral("Produtos Derivados"));

    // --- data -----------------------------------------------------------------------------------
    Q_Origem = listQuery(this, QStringLiteral("Q_Origem"), mixcorte::originReadSql());
    DS_Origem = dataSource(this, QStringLiteral("DS_Origem"), Q_Origem);
    Upd_Origem = updateObject(this, QStringLiteral("Upd_Origem"), Q_Origem, mixcorte::originInsertSql(),
                              mixcorte::originModifySql(), mixcorte::originDeleteSql());
    Q_Derivados = listQuery(this, QStringLiteral("Q_Derivados"), mixcorte::derivedReadSql());
    DS_Derivados = dataSource(this, QStringLiteral("DS_Derivados"), Q_Derivados);
    Upd_Derivados = updateObject(this, QStringLiteral("Upd_Derivados"), Q_Derivados, mixcorte::derivedInsertSql(),
                                 mixcorte::derivedModifySql(), mixcorte::derivedDeleteSql());
    // The pallet models and label options are only read, as choices for the lookup cells, so they
    // get no update object.
    Q_ModeloPallet = listQuery(this, QStringLiteral("Q_ModeloPallet"), mixcorte::palletModelListSql());
    DS_ModeloPallet = dataSource(this, QStringLiteral("DS_ModeloPallet"), Q_ModeloPallet);
    Q_EtiquetaProduto = listQuery(this, QStringLiteral("Q_EtiquetaProduto"), mixcorte::labelOptionListSql());
    DS_EtiquetaProduto = dataSource(this, QStringLiteral("DS_EtiquetaProduto"), Q_EtiquetaProduto);

    // --- events -----------------------------------------------------------------------------------
    Modifica1->SetVisible(false);
    // Both grids share one popup menu. The list is chosen at the click from the page shown, and
    // the work goes through the same handlers as the strip buttons, so menu and button cannot come
    // to differ.
    Adiciona1->OnClick = [this](QObject* sender) {
        popupList().query == Q_Origem ? btnInserirProdutoOrigemClick(sender) : btnInserirProdutoDerivadoClick(sender);
    };
    Exclui1->OnClick = [this](QObject* sender) {
        popupList().query == Q_Origem ? btnExcluirProdutoOrigemClick(sender) : btnExcluirProdutoDerivadoClick(sender);
    };
    PageControl1->OnChange = [this](QObject* sender) { PageControl1Change(sender); };
    // The two events work as a pair: OnEditing keeps the position held before the change, and
    // OnClick puts it back if the new mode is refused.
    RGFormaPesagem->OnEditing = [this](QObject* sender, bool& canEdit) { RGFormaPesagemEditing(sender, canEdit); };
    RGFormaPesagem->OnClick = [this](QObject* sender) { RGFormaPesagemClick(sender); };
    Q_Origem->BeforeOpen = [this](vdb::TDataSet* ds) { Q_OrigemBeforeOpen(ds); };
    Q_Origem->AfterPost = [this](vdb::TDataSet* ds) { Q_OrigemAfterPost(ds); };
    Q_Origem->AfterDelete = [this](vdb::TDataSet* ds) { Q_OrigemAfterDelete(ds); };
    Q_Derivados->BeforeOpen = [this](vdb::TDataSet* ds) { Q_DerivadosBeforeOpen(ds); };
    Q_Derivados->OnNewRecord = [this](vdb::TDataSet* ds) { Q_DerivadosNewRecord(ds); };
    Q_Derivados->BeforePost = [this](vdb::TDataSet* ds) { Q_DerivadosBeforePost(ds); };
    Q_Derivados->AfterPost = [this](vdb::TDataSet* ds) { Q_DerivadosAfterPost(ds); };
    Q_Derivados->AfterDelete = [this](vdb::TDataSet* ds) { Q_DerivadosAfterDelete(ds); };
    Q_Derivados->AfterScroll = [this](vdb::TDataSet* ds) { Q_DerivadosAfterScroll(ds); };
}

// The handlers call into this object, while the controls and queries may outlive this body.
// Clearing them first keeps an event raised during the teardown, such as a scroll when a list
// closes, from reaching a half destroyed screen.
TF_MixCorteDetalhe::~TF_MixCorteDetalhe()
{
    PageControl1->OnChange = nullptr;
    RGFormaPesagem->OnEditing = nullptr;
    RGFormaPesagem->OnClick = nullptr;
    for (vdb::TQuery* list : {Q_Origem, Q_Derivados}) {
        list->BeforeOpen = nullptr;
        list->OnNewRecord = nullptr;
        list->BeforePost = nullptr;
        list->AfterPost = nullptr;
        list->AfterDelete = nullptr;
        list->AfterScroll = nullptr;
    }
}

// --- the product pages ----------------------------------------------------------------------------

void TF_MixCorteDetalhe::EnsureProductPages()
{
    // The grid pointer doubles as the mark that the pages are built, which makes repeated calls
    // free. Anything that touches a view, a column or a strip button must call this first or know
    // that the screen has been shown.
    if (grd_Origem) return;
    // --- origin products page -----------------------------------------------------------
    grd_Origem = new TcxGrid(tsProdutosOrigem, QStringLiteral("grd_Origem"));
    // Origin rows are chosen through the product search and can only be added or removed, so their
    // cells take no edits.
    view_Origem = productView(grd_Origem, QStringLiteral("view_Origem"), false);
    view_OrigemID_MIX_CORTE_ORIGEM = hiddenColumn(view_Origem, QStringLiteral("view_OrigemID_MIX_CORTE_ORIGEM"),
                                                  QStringLiteral("ID_MIX_CORTE_ORIGEM"));
    view_OrigemID_MIX_CORTE = hiddenColumn(view_Origem, QStringLiteral("view_OrigemID_MIX_CORTE"),
                                           QStringLiteral("ID_MIX_CORTE"));
    view_OrigemSEQUENCIAL_PRODUTO = hiddenColumn(view_Origem, QStringLiteral("view_OrigemSEQUENCIAL_PRODUTO"),
                                                 QStringLiteral("SEQUENCIAL_PRODUTO"));
    view_OrigemCODIGO_PRODUTO = GridColumn(view_Origem, QStringLiteral("view_OrigemCODIGO_PRODUTO"),
                                            QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"), 90);
    view_OrigemDESCRICAO_PRODUTO = GridColumn(view_Origem, QStringLiteral("view_OrigemDESCRICAO_PRODUTO"),
                                               QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Produto"), 500);
    lvl_Origem = grd_Origem->CreateLevel(QStringLiteral("lvl_Origem"));
    lvl_Origem->SetGridView(view_Origem);
    pnlBotoesOrigem = buttonStrip(tsProdutosOrigem, QStringLiteral("pnlBotoesOrigem"));
    btnInserirProdutoOrigem = stripButton(pnlBotoesOrigem, QStringLiteral("btnInserirProdutoOrigem"), true);
    btnExcluirProdutoOrigem = stripButton(pnlBotoesOrigem, QStringLiteral("btnExcluirProdutoOrigem"), false);
    grd_Origem->SetAlign(alClient);

    // --- derived products page ------------------------------------------------------------
    grd_Derivados = new TcxGrid(tsProdutosDerivados, QStringLiteral("grd_Derivados"));
    view_Derivados = productView(grd_Derivados, QStringLiteral("view_Derivados"), true);
    view_Derivados->OptionsView.Footer = true;
    view_DerivadosID_MIX_CORTE_DERIVADO = hiddenColumn(
        view_Derivados, QStringLiteral("view_DerivadosID_MIX_CORTE_DERIVADO"), QStringLiteral("ID_MIX_CORTE_DERIVADO"));
    view_DerivadosID_MIX_CORTE = hiddenColumn(view_Derivados, QStringLiteral("view_DerivadosID_MIX_CORTE"),
                                              QStringLiteral("ID_MIX_CORTE"));
    view_DerivadosSEQUENCIAL_PRODUTO = hiddenColumn(
        view_Derivados, QStringLiteral("view_DerivadosSEQUENCIAL_PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"));
    view_DerivadosCODIGO_PRODUTO = GridColumn(view_Derivados, QStringLiteral("view_DerivadosCODIGO_PRODUTO"),
                                               QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"), 70);
    // Code and description belong to the product, not to the mix's row, so they stay closed to
    // editing although the view itself is editable.
    view_DerivadosCODIGO_PRODUTO->SetEditing(false);
    view_DerivadosDESCRICAO_PRODUTO = GridColumn(view_Derivados, QStringLiteral("view_DerivadosDESCRICAO_PRODUTO"),
                                                  QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Produto"), 220);
    view_DerivadosDESCRICAO_PRODUTO->SetEditing(false);

    view_DerivadosPERCENTUAL_PESO_ENTRADA =
        GridColumn(view_Derivados, QStringLiteral("view_DerivadosPERCENTUAL_PESO_ENTRADA"),
                    QStringLiteral("PERCENTUAL_PESO_ENTRADA"), QStringLiteral("Percentual"), 80);
    // The minimum of 0 keeps out negative percentages, which could otherwise balance an excess
    // elsewhere: 120 and -20 would also sum to 100.
    auto* percentage = new TcxCurrencyEditProperties(view_DerivadosPERCENTUAL_PESO_ENTRADA);
    percentage->MinValue = 0;
    percentage->DisplayFormat = QStringLiteral(",0.00;-,0.00");
    // The grid posts every cell edit at once.
    percentage->ImmediatePost = true;

    view_DerivadosPALETIZAR = GridColumn(view_Derivados, QStringLiteral("view_DerivadosPALETIZAR"),
                                          QStringLiteral("PALETIZAR"), QStringLiteral("Paletizar"), 60);
    auto* palletise = new TcxCheckBoxProperties(view_DerivadosPALETIZAR);
    palletise->Alignment = Qt::AlignCenter;
    // The stored values are 1 and 0, which the rules compare as integers. A null shows as not
    // ticked, in line with the 0 that a new row gets.
    palletise->ValueChecked = QStringLiteral("1");
    palletise->ValueUnchecked = QStringLiteral("0");
    palletise->NullStyle = nssUnchecked;
    palletise->ImmediatePost = true;
    palletise->OnEditValueChanged = [this](QObject* sender) { view_DerivadosPALETIZARPropertiesEditValueChanged(sender); };

    view_DerivadosID_MODELO_PALLET = hiddenColumn(view_Derivados, QStringLiteral("view_DerivadosID_MODELO_PALLET"),
                                                  QStringLiteral("ID_MODELO_PALLET"));
    // This column carries the bare pallet model id. It is kept out of the column customizing as
    // well, because the next column shows the same field through a lookup as a readable
    // description.
    view_DerivadosID_MODELO_PALLET->Customizing = false;

    view_DerivadosDESCRICAO_MODELO_PALLET =
        GridColumn(view_Derivados, QStringLiteral("view_DerivadosDESCRICAO_MODELO_PALLET"),
                    QStringLiteral("ID_MODELO_PALLET"), QStringLiteral("Modelo Pallet"), 180);
    // The cell stores ID_MODELO_PALLET and shows the model's description, so choosing a model
    // changes the key in the row and no text is copied into it.
    auto* palletModel = new TcxLookupComboBoxProperties(view_DerivadosDESCRICAO_MODELO_PALLET);
    palletModel->KeyFieldNames = QStringLiteral("ID_MODELO_PALLET");
    palletModel->ListColumns = {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                                {QStringLiteral("ID"), QStringLiteral("ID_MODELO_PALLET")},
                                {QStringLiteral("Tipo"), QStringLiteral("TIPO_PALLET")}};
    palletModel->DropDownAutoSize = true;
    palletModel->ImmediatePost = true;

    view_DerivadosREUTILIZA_ETIQUETA = GridColumn(view_Derivados, QStringLiteral("view_DerivadosREUTILIZA_ETIQUETA"),
                                                   QStringLiteral("REUTILIZA_ETIQUETA"),
                                                   QStringLiteral("Etiqueta Produto"), 120);
    // The choices come from Q_EtiquetaProduto, which is read for one weighing mode. They have to
    // be reopened when the mode changes; RGFormaPesagemClick and PageControl1Change do that.
    auto* labelOption = new TcxLookupComboBoxProperties(view_DerivadosREUTILIZA_ETIQUETA);
    labelOption->KeyFieldNames = QStringLiteral("ID");
    labelOption->ListColumns = {{QString(), QStringLiteral("DESCRICAO")}};
    labelOption->ListOptionsShowHeader = false;
    labelOption->ImmediatePost = true;
    labelOption->OnEditValueChanged = [this](QObject* sender) {
        view_DerivadosREUTILIZA_ETIQUETAPropertiesEditValueChanged(sender);
    };
    // The footer shows the user the running total. The rule itself does not read it:
    // SomaPercentuais adds up the dataset in hundredths.
    view_Derivados->DataController().FooterSummaryItems.push_back(
        {view_DerivadosPERCENTUAL_PESO_ENTRADA, skSum, QStringLiteral(",0.00")});
    lvl_Derivados = grd_Derivados->CreateLevel(QStringLiteral("lvl_Derivados"));
    lvl_Derivados->SetGridView(view_Derivados);
    pnlBotoesDerivados = buttonStrip(tsProdutosDerivados, QStringLiteral("pnlBotoesDerivados"));
    btnInserirProdutoDerivado = stripButton(pnlBotoesDerivados, QStringLiteral("btnInserirProdutoDerivado"), true);
    btnExcluirProdutoDerivado = stripButton(pnlBotoesDerivados, QStringLiteral("btnExcluirProdutoDerivado"), false);
    grd_Derivados->SetAlign(alClient);

    // The data is attached only now, when the columns, their editors and the levels are complete,
    // so the views do not load rows into a half built layout.
    view_Origem->DataController().SetDataSource(DS_Origem);
    view_Derivados->DataController().SetDataSource(DS_Derivados);
    palletModel->ListSource = DS_ModeloPallet;
    labelOption->ListSource = DS_EtiquetaProduto;
    ::SetPopupMenu(grd_Origem, PopupMenu2);
    ::SetPopupMenu(grd_Derivados, PopupMenu2);
    // If the derived list was opened before its view existed, its AfterScroll had no column to
    // show or hide. That missed step is made up for here.
    if (Q_Derivados->Active() && !Q_Derivados->IsEmpty()) showPercentageForMixMode();
    btnInserirProdutoOrigem->OnClick = [this](QObject* sender) { btnInserirProdutoOrigemClick(sender); };
    btnExcluirProdutoOrigem->OnClick = [this](QObject* sender) { btnExcluirProdutoOrigemClick(sender); };
    btnInserirProdutoDerivado->OnClick = [this](QObject* sender) { btnInserirProdutoDerivadoClick(sender); };
    btnExcluirProdutoDerivado->OnClick = [this](QObject* sender) { btnExcluirProdutoDerivadoClick(sender); };
}

void TF_MixCorteDetalhe::setVisible(bool visible)
{
    // The pages must exist before the base class shows the screen, because FormShow uses
    // view_Derivados without a check.
    if (visible) EnsureProductPages();
    TF_DetailGrid5::setVisible(visible);
}

// --- showing ----------------------------------------------------------------------------------------

void TF_MixCorteDetalhe::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // Selecting the page from here is no change of page by the user.
    const TNotifyEvent pageChange = std::exchange(PageControl1->OnChange, nullptr);
    // With the handler detached, the label options are not read for this change of page. They are
    // read when the user turns to another page or changes the weighing mode.
    PageControl1->SetActivePage(tsProdutosOrigem);
    PageControl1->OnChange = pageChange;
    // The pallet models are read before the derived rows that look up their descriptions in them.
    // Every showing reads all three queries again, since the screen lives on between mixes.
    reopen(Q_ModeloPallet);
    reopen(Q_Origem);
    reopen(Q_Derivados);
    // The derived view is the only one with editable cells, so it alone has to follow the mode,
    // and it is set on each showing because the same view serves both modes.
    view_Derivados->OptionsData.Editing = !viewOnly();
    view_Derivados->LayoutChanged();
    warnOfStoredRulesBroken();
}

// A mix is written line by line as it is edited, so a stored mix can break
// the rules of saving (a workstation that stopped between two lines of a
// virtual mix): the user who opens it to edit is told at once, with the
// warning saving it would give.
void TF_MixCorteDetalhe::warnOfStoredRulesBroken()
{
    // The check is limited to a mix opened for editing: a new one is in the insert state and would
    // be warned about before the user had entered anything. It only informs and changes nothing.
    if (viewOnly() || MainTable->State() != vdb::TDataSetState::dsEdit) return;
    const QString warning = firstSavingRuleBroken();
    if (!warning.isEmpty()) MessageDlg(warning, mtWarning, mbOK);
}

void TF_MixCorteDetalhe::PageControl1Change(QObject* /*Sender*/)
{
    // Uses the mode selected in the radio group, which may not be saved yet, so the label choices
    // match what the user sees.
    reopenLabelOptions(mixcorte::weighingModeCode(RGFormaPesagem->ItemIndex()));
}

// --- weighing mode --------------------------------------------------------------------------------------

void TF_MixCorteDetalhe::RGFormaPesagemEditing(QObject* /*Sender*/, bool& /*CanEdit*/)
{
    // CanEdit is left as it is: the change is let through here and judged in RGFormaPesagemClick,
    // once the new position is known.
    vOldValue = RGFormaPesagem->ItemIndex();
}

void TF_MixCorteDetalhe::RGFormaPesagemClick(QObject* /*Sender*/)
{
    // Changing to the scale is refused while a derived row is marked not to print. With one such
    // row the count is 1, the warning appears, and a vOldValue of 1 puts position 1 back; a null
    // one leaves no item selected. Abort then ends the click before the label options or the
    // columns follow the refused mode.
    const int position = RGFormaPesagem->ItemIndex();
    const QString code = mixcorte::weighingModeCode(position);
    if (code == mixcorte::WeighingScale && ContaNaoImprimir() > 0) {
        MessageDlg(BalancaMsg, mtWarning, mbOK);
        RGFormaPesagem->SetItemIndex(vOldValue.isNull() ? -1 : vOldValue.toInt());
        Abort();
    }
    reopenLabelOptions(code);
    setPalletColumnsVisible(mixcorte::isVirtualWeighing(position));
}

void TF_MixCorteDetalhe::setPalletColumnsVisible(bool visible)
{
    // The weighing mode can change before the pages were ever built, so they are built here if
    // needed. All three columns matter only to virtual weighing and are switched together.
    EnsureProductPages();
    view_DerivadosPERCENTUAL_PESO_ENTRADA->SetVisible(visible);
    view_DerivadosPALETIZAR->SetVisible(visible);
    view_DerivadosDESCRICAO_MODELO_PALLET->SetVisible(visible);
}

void TF_MixCorteDetalhe::reopenLabelOptions(const QString& weighingMode)
{
    // The query must be closed while its parameter changes, as an open one would go on showing the
    // choices of the previous mode.
    Q_EtiquetaProduto->Close();
    Q_EtiquetaProduto->ParamByName(QStringLiteral("forma_pesagem")).SetValue(weighingMode);
    Q_EtiquetaProduto->Open();
}

// --- the lists' datasets -------------------------------------------------------------------------------

void TF_MixCorteDetalhe::Q_OrigemBeforeOpen(vdb::TDataSet* /*DataSet*/)
{
    // Bound at each opening because a new mix, or another mix shown on the same screen, has a
    // different key.
    Q_Origem->ParamByName(QStringLiteral("id_mix_corte")).SetValue(mixKey());
}

void TF_MixCorteDetalhe::Q_OrigemAfterPost(vdb::TDataSet* DataSet)
{
    writeAtOnce(DataSet);
}

void TF_MixCorteDetalhe::Q_OrigemAfterDelete(vdb::TDataSet* DataSet)
{
    writeAtOnce(DataSet);
}

void TF_MixCorteDetalhe::Q_DerivadosBeforeOpen(vdb::TDataSet* /*DataSet*/)
{
    Q_Derivados->ParamByName(QStringLiteral("id_mix_corte")).SetValue(mixKey());
}

void TF_MixCorteDetalhe::Q_DerivadosNewRecord(vdb::TDataSet* DataSet)
{
    // A new row starts with its label printed and without a pallet, so it needs no pallet model
    // and does not count as a label reuse. These defaults are set before incluirProduto fills in
    // the key and the product.
    DataSet->FieldByName(QStringLiteral("REUTILIZA_ETIQUETA"))->SetValue(mixcorte::LabelPrint);
    DataSet->FieldByName(QStringLiteral("PALETIZAR"))->SetValue(0);
}

void TF_MixCorteDetalhe::Q_DerivadosBeforePost(vdb::TDataSet* /*DataSet*/)
{
    // Last check before a derived row is written. One row reusing the label passes, a count of 2
    // is refused. The do-not-print rule is tested here as well as in the label cell, because
    // unticking PALETIZAR breaks it without that cell being touched.
    if (ContaReutilizaEtiqueta() >= 2) refuse(ReutilizaEtiquetaMsg);
    if (currentRowMisusesDoNotPrint()) refuse(NaoImprimirMsg);
}

void TF_MixCorteDetalhe::Q_DerivadosAfterPost(vdb::TDataSet* DataSet)
{
    writeAtOnce(DataSet);
}

void TF_MixCorteDetalhe::Q_DerivadosAfterDelete(vdb::TDataSet* DataSet)
{
    writeAtOnce(DataSet);
}

void TF_MixCorteDetalhe::Q_DerivadosAfterScroll(vdb::TDataSet* /*DataSet*/)
{
    // Pages built later apply it as they are built.
    if (view_Derivados) showPercentageForMixMode();
}

void TF_MixCorteDetalhe::showPercentageForMixMode()
{
    // Takes the mode from the mix's record, not from the radio group, because a scroll also
    // happens while the lists are being opened. Without a main table the mode is an empty text.
    const QString mode = MainTable ? MainTable->FieldByName(QStringLiteral("FORMA_PESAGEM"))->AsString() : QString();
    view_DerivadosPERCENTUAL_PESO_ENTRADA->SetVisible(
        mixcorte::isVirtualWeighing(mixcorte::weighingModePosition(mode)));
}

// --- derived cells ---------------------------------------------------------------------------------------

void TF_MixCorteDetalhe::view_DerivadosPALETIZARPropertiesEditValueChanged(QObject* /*Sender*/)
{
    // A row that is no longer palletised must not keep its pallet model, so the model is set to
    // null. The handler reads the field rather than the editor and so depends on the tick having
    // reached the dataset, which ImmediatePost provides.
    if (Q_Derivados->FieldByName(QStringLiteral("PALETIZAR"))->AsInteger() == 0)
        Q_Derivados->FieldByName(QStringLiteral("ID_MODELO_PALLET"))->SetValue(vdb::Variant());
}

void TF_MixCorteDetalhe::view_DerivadosREUTILIZA_ETIQUETAPropertiesEditValueChanged(QObject* /*Sender*/)
{
    if (!currentRowMisusesDoNotPrint()) return;
    MessageDlg(NaoImprimirMsg, mtWarning, mbOK);
    Q_Derivados->FieldByName(QStringLiteral("REUTILIZA_ETIQUETA"))->SetValue(mixcorte::LabelReuse);
    Abort();
}

// --- adding and removing products ---------------------------------------------------------------------

TF_MixCorteDetalhe::ProductList TF_MixCorteDetalhe::originList() const
{
    // Gathers what differs between the two lists, so that adding and removing are written once.
    // The button pointer is copied at the call: build the pages first if the button is going to be
    // used.
    return {btnInserirProdutoOrigem, Q_Origem, QStringLiteral("ID_MIX_CORTE_ORIGEM"),
            QString(mixcorte::SequenceOrigin), &mixcorte::originProductSearchSql};
}

TF_MixCorteDetalhe::ProductList TF_MixCorteDetalhe::derivedList() const
{
    return {btnInserirProdutoDerivado, Q_Derivados, QStringLiteral("ID_MIX_CORTE_DERIVADO"),
            QString(mixcorte::SequenceDerived), &mixcorte::derivedProductSearchSql};
}

TF_MixCorteDetalhe::ProductList TF_MixCorteDetalhe::popupList() const
{
    // The menu opens only in the grid of the page shown.
    return PageControl1->ActivePage() == tsProdutosOrigem ? originList() : derivedList();
}

void TF_MixCorteDetalhe::btnInserirProdutoOrigemClick(QObject* /*Sender*/)
{
    // The pages come first because originList copies the insert button's pointer, which
    // incluirProduto follows without a check.
    EnsureProductPages();
    incluirProduto(originList());
}

void TF_MixCorteDetalhe::btnExcluirProdutoOrigemClick(QObject* /*Sender*/)
{
    EnsureProductPages();
    excluirProduto(originList());
}

void TF_MixCorteDetalhe::btnInserirProdutoDerivadoClick(QObject* /*Sender*/)
{
    EnsureProductPages();
    incluirProduto(derivedList());
}

void TF_MixCorteDetalhe::btnExcluirProdutoDerivadoClick(QObject* /*Sender*/)
{
    EnsureProductPages();
    excluirProduto(derivedList());
}

void TF_MixCorteDetalhe::incluirProduto(const ProductList& list)
{
    // The popup menu arrives here too, so a disabled insert button also blocks adding through the
    // menu.
    if (!list.insertButton->Enabled()) return;
    const vdb::Variant product = F_PesquisaGlobal5->Open(list.searchSql(mixKey()), 1, 3, 3, pgWordSearch, QString());
    // A null result means that no product was chosen. Leaving before saveMixAndEdit keeps a
    // cancelled search from saving the mix.
    if (product.isNull()) return;
    try {
        // The mix has to be stored before a row can refer to it, which matters for a new mix that
        // is still in the insert state. The row's own key is taken from the list's sequence, and
        // Post then runs the list's checks and writes the row at once.
        saveMixAndEdit();
        list.query->Insert();
        list.query->FieldByName(list.keyField)->SetValue(ProximoSequencial(list.sequence));
        list.query->FieldByName(QStringLiteral("ID_MIX_CORTE"))->SetValue(mixKey());
        list.query->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(product.toFloat());
        list.query->Post();
        // Only the keys were set above; rereading the list brings in the product's code and
        // description for the grid.
        reopen(list.query);
    } catch (...) {
        // The row that could not be written is not kept.
        if (list.query->Active() && inEditOrInsert(list.query)) list.query->Cancel();
        MessageDlg(FalhaIncluirMsg, mtError, mbOK);
    }
}

void TF_MixCorteDetalhe::excluirProduto(const ProductList& list)
{
    // The failure is held back so that the list is reread in every case, after a deletion, a "no"
    // or an error, and the grid shows what the database holds. It is then raised again for the
    // caller.
    std::exception_ptr failure;
    try {
        saveMixAndEdit();
        // An empty list has no row to ask about.
        if (!list.query->IsEmpty() && MessageDlg(ExcluirPergunta, mtConfirmation, mbYes | mbNo) == mrYes)
            list.query->Delete();
    } catch (...) {
        failure = std::current_exception();
    }
    reopen(list.query);
    if (failure) std::rethrow_exception(failure);
}

void TF_MixCorteDetalhe::saveMixAndEdit()
{
    // Grava is called only when the mix has changes open, and Altera then puts it back into
    // editing. The user can go on working on the header after a product was added, removed or the
    // mix saved.
    if (inEditOrInsert(MainTable)) Grava();
    Altera();
}

// --- saving and closing ------------------------------------------------------------------------------------

// Another workstation may have changed the mix's lines since this screen
// read them, so the rules that look at the whole list judge the rows as
// stored: a row edit in progress is written first, then both lists are read
// again, on the same derived row. False when the mix, once saved, is no
// longer stored (another workstation deleted it).
bool TF_MixCorteDetalhe::rereadLists()
{
    // Posting here runs the list's BeforePost checks, so a broken row ends the save or the close
    // with its own warning before anything is reread.
    for (vdb::TQuery* list : {Q_Origem, Q_Derivados})
        if (list->Active() && inEditOrInsert(list)) list->Post();
    // The key is remembered because reopening moves the list to another row, and the pallet model
    // and do-not-print rules judge the current row. An empty list gives null and there is nothing
    // to find again.
    const vdb::Variant row = currentRowValue(Q_Derivados, QStringLiteral("ID_MIX_CORTE_DERIVADO"));
    reopen(Q_Origem);
    reopen(Q_Derivados);
    if (!row.isNull()) Q_Derivados->Locate(QStringLiteral("ID_MIX_CORTE_DERIVADO"), row);
    // A mix still being inserted has never been stored, so its absence from the database is
    // expected and is not asked about.
    return MainTable->State() == vdb::TDataSetState::dsInsert || mixStored();
}

bool TF_MixCorteDetalhe::mixStored() const
{
    // Asks the database through a query of its own, because the main table would only repeat what
    // this screen read earlier.
    vdb::TQuery query;
    query.DatabaseName = ListConnection;
    query.SetSQL(mixcorte::mixStoredSql());
    query.ParamByName(QStringLiteral("id_mix_corte")).SetValue(mixKey());
    query.Open();
    return !query.IsEmpty();
}

void TF_MixCorteDetalhe::B_GravaClick(QObject* Sender)
{
    // The rules come before the first write: refuseWhatSavingRefuses leaves by an exception, so a
    // refused mix reaches neither Grava nor the base class.
    refuseWhatSavingRefuses();
    saveMixAndEdit();
    TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_MixCorteDetalhe::B_NovoClick(QObject* Sender)
{
    // "&Novo" saves the mix and leaves it as closing does: the rules of
    // saving, then the one of closing that saving leaves to the close.
    refuseWhatSavingRefuses();
    if (ContaReutilizaEtiqueta() >= 2) refuse(ReutilizaEtiquetaMsg);
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_MixCorteDetalhe::refuseWhatSavingRefuses()
{
    // A mix deleted elsewhere ends as a failed update before any rule is judged, since its rows
    // would be gone and the warnings would mislead.
    if (!rereadLists()) throw vdb::UpdateFailed(0);
    if (const QString warning = firstSavingRuleBroken(); !warning.isEmpty()) refuse(warning);
}

QString TF_MixCorteDetalhe::firstSavingRuleBroken() const
{
    // Returns the first broken rule only, so the user gets one warning at a time; an empty text
    // means that saving may go on. The sum counts in virtual weighing alone and must match
    // exactly: 33.33, 33.33 and 33.34 give 3333 + 3333 + 3334 = 10000 hundredths, while three
    // times 33.33 gives 9999 and is refused.
    if (virtualMode() && SomaPercentuais() != mixcorte::FullPercentageInHundredths) return SomaPercentuaisMsg;
    if (currentRowLacksPalletModel()) return ModeloPalletMsg;
    if (currentRowMisusesDoNotPrint()) return NaoImprimirMsg;
    return {};
}

void TF_MixCorteDetalhe::FormClose(QObject* Sender, TCloseAction& Action)
{
    // Nothing can be saved in the view-only mode: the rules are not asked for.
    // A mix that another workstation deleted has no rules left to keep.
    if (!viewOnly() && rereadLists()) {
        // Each check returns as soon as it has warned, so the base class's closing runs only when
        // none of them keeps the screen open.
        if (ContaReutilizaEtiqueta() >= 2) return keepOpen(ReutilizaEtiquetaMsg, Action);
        if (virtualMode() && SomaPercentuais() != mixcorte::FullPercentageInHundredths)
            return keepOpen(SomaPercentuaisMsg, Action);
        if (currentRowLacksPalletModel()) return keepOpen(ModeloPalletMsg, Action);
    }
    TF_DetailGrid5::FormClose(Sender, Action);
}

// --- rules -----------------------------------------------------------------------------------------------------

int TF_MixCorteDetalhe::ContaReutilizaEtiqueta() const
{
    // The three counts below are worked out from the derived list at each call and kept nowhere,
    // so they cannot lag behind an edit, a deletion or a reread.
    return mixcorte::derivedTotals(*Q_Derivados).reuseLabel;
}

int TF_MixCorteDetalhe::ContaNaoImprimir() const
{
    return mixcorte::derivedTotals(*Q_Derivados).doNotPrint;
}

qint64 TF_MixCorteDetalhe::SomaPercentuais() const
{
    // Whole hundredths of a percent let the total be compared for equality, which a sum of
    // floating point values would not allow reliably.
    return mixcorte::derivedTotals(*Q_Derivados).percentageHundredths;
}

bool TF_MixCorteDetalhe::virtualMode() const
{
    // Follows the radio group, so the rules apply to the mode now selected even before the mix is
    // saved with it.
    return mixcorte::isVirtualWeighing(RGFormaPesagem->ItemIndex());
}

bool TF_MixCorteDetalhe::viewOnly() const
{
    // Either condition is enough. Grid editing, the warning on opening and the checks on closing
    // all depend on this one answer.
    return SaveObjectsNow || SavedObjectsCount > 0;
}

double TF_MixCorteDetalhe::mixKey() const
{
    return MainTable->FieldByName(QStringLiteral("ID_MIX_CORTE"))->AsFloat();
}

bool TF_MixCorteDetalhe::currentRowLacksPalletModel() const
{
    // True for a row with PALETIZAR 1 and a null ID_MODELO_PALLET in virtual weighing. In the
    // other modes the pallet columns are hidden, so the user could not fill in what the rule would
    // ask for.
    return virtualMode() && currentRowValue(Q_Derivados, QStringLiteral("PALETIZAR")).toInt() == 1 &&
           currentRowValue(Q_Derivados, QStringLiteral("ID_MODELO_PALLET")).isNull();
}

bool TF_MixCorteDetalhe::currentRowMisusesDoNotPrint() const
{
    // Looks at the label option and the pallet mark together, since neither is wrong by itself:
    // not printing is allowed on a palletised row and refused on one that is not.
    return !mixcorte::labelOptionFitsPalletising(currentRowValue(Q_Derivados, QStringLiteral("REUTILIZA_ETIQUETA")).toInt(),
                                                 currentRowValue(Q_Derivados, QStringLiteral("PALETIZAR")).toInt());
}
