/*
 * Runs the list screen of the cut mixes. The constructor gives the table its statements and the
 * grid its columns; new, edit and delete are handed to a detail form that works on the same
 * MainTable. Inserts and posts on that table pass through two handlers, which fill a new row and
 * refuse one without a description. FormCreate must run before those buttons are used, since it
 * creates the detail form. After new and edit the search button is clicked to reload the list.
 */
#include "U_MixCorte.h"

#include "MixCorteModel.h"
#include "U_MixCorteDetalhe.h"

#include "EAbort.h"
#include "MessageDlg.h"
#include "TSysTime.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "framework/FormParts.h"

#include <QScopeGuard>

TF_MixCorte* F_MixCorte = nullptr;

namespace {

// The largest difference between the two clocks that still lets the screen
// open: 3 hours, in days.
constexpr double clockTolerance = 0.125;

TcxGridDBColumn* listColumn(TcxGridDBTableView* view, const QString& name, const QString& caption,
                            const QString& field, int width)
{
    TcxGridDBColumn* column = GridColumn(view, name, field, caption, width);
    column->SetHeaderAlignmentHorz(taCenter);
    return column;
}

} // namespace

TF_MixCorte::TF_MixCorte(TComponentOwner* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_MixCorte"));
    SetCaption(QStringLiteral("Produto Mix"));
    SetClientSize(685, 428);
    B_Novo->OnClick = [this](QObject* sender) { B_NovoClick(sender); };
    B_Filtro->SetVisible(false);
    Filtro1->SetVisible(false);

    MainTable->SetSQL(mixcorte::mixListSql());
    UPD_MainTable->InsertSQL = mixcorte::mixInsertSql();
    UPD_MainTable->ModifySQL = mixcorte::mixModifySql();
    UPD_MainTable->DeleteSQL = mixcorte::mixDeleteSql();
    MainTable->AfterInsert = [this](vdb::TDataSet* dataSet) { MainTableAfterInsert(dataSet); };
    MainTable->BeforePost = [this](vdb::TDataSet* dataSet) { MainTableBeforePost(dataSet); };

    Main_StyleRepository = new TcxStyleRepository(this, QStringLiteral("Main_StyleRepository"));
    FillMainStyleRepository(*Main_StyleRepository);

    cxGridPrincipla = new TcxGrid(this, QStringLiteral("cxGridPrincipla"));
    cxGridPrincipla->SetAlign(alClient);
    cxGridPrinciplaDBTV = new TcxGridDBTableView(cxGridPrincipla, QStringLiteral("cxGridPrinciplaDBTV"));
    cxGridPrinciplaDBTV->DataController().SetDataSource(DS_MainTable);
    // Editing in the grid is off; changes go through the detail form.
    cxGridPrinciplaDBTV->OptionsData.Editing = false;
    cxGridPrinciplaDBTV->OptionsData.Inserting = false;
    cxGridPrinciplaDBTV->OptionsData.Deleting = false;
    cxGridPrinciplaDBTV->OptionsData.DeletingConfirmation = false;
    cxGridPrinciplaDBTV->OptionsData.CancelOnExit = false;
    cxGridPrinciplaDBTV->OptionsView.ColumnAutoWidth = true;
    cxGridPrinciplaDBTV->OptionsView.GroupByBox = false;
    cxGridPrinciplaDBTV->Styles.StyleSheet = Main_StyleRepository->StyleSheet(QStringLiteral("Default"));
    cxGridPrinciplaDBTV->OnDblClick = [this](QObject* sender) { B_AlteraClick(sender); };
    cxGridPrinciplaDBTVID_PRODUTO_MIX = listColumn(cxGridPrinciplaDBTV, QStringLiteral("cxGridPrinciplaDBTVID_PRODUTO_MIX"),
                                                   QStringLiteral("Código"), QStringLiteral("id_mix_corte"), 71);
    cxGridPrinciplaDBTVDESCRICAO = listColumn(cxGridPrinciplaDBTV, QStringLiteral("cxGridPrinciplaDBTVDESCRICAO"),
                                              QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 486);
    // Shows the text computed by the list statement, not the stored code.
    cxGridPrinciplaFORMA_PESAGEM = listColumn(cxGridPrinciplaDBTV, QStringLiteral("cxGridPrinciplaFORMA_PESAGEM"),
                                              QStringLiteral("Pesagem"), QStringLiteral("DESCRICAO_FORMA_PESAGEM"), 126);
    cxGridPrinciplaDBTV->LayoutChanged();
    cxGridPrinciplaLevel = cxGridPrincipla->CreateLevel(QStringLiteral("cxGridPrinciplaLevel"));
    cxGridPrinciplaLevel->SetGridView(cxGridPrinciplaDBTV);
}

void TF_MixCorte::AbreTela(bool Modal)
{
    if (!Modal) {
        DataHoraServidor();
        Now();
        Show();
        return;
    }
    // In modal use the screen goes before the call returns, whatever happens.
    const auto freeScreen = qScopeGuard([this] {
        // Cleared only while the global still points to this instance, so that another screen
        // registered there is left alone.
        if (F_MixCorte == this)
            F_MixCorte = nullptr;
        Free();
    });
    const double servidor = DataHoraServidor();
    const double local = Now();
    // Both comparisons are strict, so a difference of exactly 0.125 still opens the screen: with
    // the server at 10.5, local times from 10.375 to 10.625 pass. Outside that range only the
    // warning is shown, and the guard still frees the screen.
    if (local < servidor - clockTolerance || local > servidor + clockTolerance)
        MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), mtWarning, mbOK);
    else
        ShowModal();
}

void TF_MixCorte::FormCreate(QObject* Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    F_MixCorteDetalhe = CreateForm<TF_MixCorteDetalhe>(this);
}

void TF_MixCorte::FormDestroy(QObject* Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    // The pointer is emptied before the form is freed, so it never dangles during the destruction
    // and a second call frees nothing.
    if (auto* detail = std::exchange(F_MixCorteDetalhe, nullptr))
        detail->Free();
}

void TF_MixCorte::B_NovoClick(QObject* /*Sender*/)
{
    F_MixCorteDetalhe->NovoRegistro(MainTable);
    B_Localiza->Click();
}

void TF_MixCorte::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid5::B_AlteraClick(Sender);
    // Runs after the base handler, so an exception thrown there keeps the detail form from being
    // called. A double click on the grid takes the same path.
    F_MixCorteDetalhe->AlteraRegistro(MainTable);
    B_Localiza->Click();
}

void TF_MixCorte::B_ExcluiClick(QObject* Sender)
{
    TF_EntryGrid5::B_ExcluiClick(Sender);
    F_MixCorteDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_MixCorte::B_LocalizaClick(QObject* Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    // Closing first makes Open run the query again, so that rows written since the last read
    // appear.
    MainTable->Close();
    MainTable->Open();
}

void TF_MixCorte::B_PrintClick(QObject* Sender)
{
    // Set before the base handler is called, so that it finds this screen's view in cxGridTV.
    cxGridTV = cxGridPrinciplaDBTV;
    TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_MixCorte::MainTableAfterInsert(vdb::TDataSet* DataSet)
{
    // The key is drawn at insertion, not at posting, so it is already known while the row is
    // filled in; a cancelled insert leaves a gap in the numbering.
    DataSet->FieldByName(QStringLiteral("ID_MIX_CORTE"))->SetAsFloat(ProximoSequencial(QString(mixcorte::SequenceMix)));
    DataSet->FieldByName(QStringLiteral("FORMA_PESAGEM"))->SetAsString(mixcorte::WeighingScale.toString());
}

void TF_MixCorte::MainTableBeforePost(vdb::TDataSet* DataSet)
{
    if (!DataSet->FieldByName(QStringLiteral("DESCRICAO"))->IsNull())
        return;
    MessageDlg(QStringLiteral("ATENÇÃO! É necessário informar a Descrição do Mix de Corte. Por favor verifique."),
               mtWarning, mbOK);
    // Throwing from BeforePost keeps the row from being posted. EAbort is, in the VCL manner, the
    // silent exception, so the warning above is the message meant for the user.
    throw EAbort();
}
