/*
 * Runs a caller's SELECT in a modal lookup dialog and returns one value of the chosen row. Open
 * runs the statement before it prepares the search panel, because the column list is read from the
 * open query. A search then puts its condition into the same statement, reopens it and confirms a
 * lone hit.
 */
#include "C_PesquisaGlobal5.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponentOwner* owner) : TF_PesquisaGlobalBase(owner, MatchModes5())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    SetClientSize(540, 438);
    SetPosition(poDesigned);
    move(209, 128);
    Query->AfterOpen = [this](vdb::TDataSet* dataSet) { QueryAfterOpen(dataSet); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
}

void TF_PesquisaGlobal5::CreateControls()
{
    TF_PesquisaGlobalBase::CreateControls();
    B_Localiza = AddLocalizaButton();
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
}

vdb::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const QString& OrderField)
{
    EnsureControls();
    SetStatement(SQL, OrderField);
    Query->Open();
    PrepareSearchPanel(Style, DefaultField, DefaultOperator, true);
    // FormShow passes this on through FocusSearchBoxOrGrid: 1 puts the focus in the search box, 0
    // in the grid.
    Tag = Style == pgWordSearch ? 1 : 0;
    return ShowAndRead(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject* /*Sender*/)
{
    RunSearch();
    ConfirmOneHit();
}

void TF_PesquisaGlobal5::QueryAfterOpen(vdb::TDataSet* /*DataSet*/)
{
    if (!DBGrid1) return;
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (DBGrid1->Columns(i)->FieldName().toUpper() == QLatin1StringView("ROWID"))
            DBGrid1->Columns(i)->SetVisible(false);
}

void TF_PesquisaGlobal5::FormShow(QObject* /*Sender*/)
{
    FocusSearchBoxOrGrid();
}
