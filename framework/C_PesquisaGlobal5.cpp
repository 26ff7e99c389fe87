#include "C_PesquisaGlobal5.h"

#include "EAbort.h"

#include <QTimer>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponentOwner* owner) : TF_PesquisaGlobalBase(owner, MatchModes5())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    SetClientSize(540, 438);
    SetPosition(poDesigned);
    move(209, 128);

    B_Localiza = new TSpeedButton(ToolBar1, QStringLiteral("B_Localiza"));
    B_Localiza->setFixedSize(70, 26);
    B_Localiza->SetCaption(QStringLiteral("&Localizar"));
    B_Localiza->SetHint(QStringLiteral("Localiza um registro"));
    B_Localiza->SetShowHint(true);
    B_Localiza->SetFlat(true);
    B_Localiza->setFont(B_OK->font());
    B_Localiza->setStyleSheet(B_OK->styleSheet());
    B_Localiza->SetEnabled(false);
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };

    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    Localizar1->SetCaption(QStringLiteral("Localizar"));
    ::SetPopupMenu(Word_Search, PopupMenu2);

    Word_Search->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        Word_SearchKeyDown(sender, key, shift);
    };
    Word_Search->OnChange = [this](QObject* sender) { Word_SearchChange(sender); };
    Query->AfterOpen = [this](vdb::TDataSet* dataSet) { QueryAfterOpen(dataSet); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
}

vdb::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const QString& OrderField)
{
    SetStatement(SQL, OrderField);
    Query->Open();
    PrepareSearchPanel(Style, DefaultField, DefaultOperator, true);
    Tag = Style == pgWordSearch ? 1 : 0;
    return ShowAndRead(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject* /*Sender*/)
{
    RunSearch();
    // Several rows: the user picks one; the command that started the search
    // ends here, so Enter in the search box leaves the focus there.
    switch (CountRowsUpToTwo(*Query)) {
    case 1: B_OK->Click(); break;
    case 2: Abort();
    default: break;
    }
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_Return) B_Localiza->Click();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject* /*Sender*/)
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5::QueryAfterOpen(vdb::TDataSet* /*DataSet*/)
{
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (DBGrid1->Columns(i)->FieldName().toUpper() == QLatin1StringView("ROWID"))
            DBGrid1->Columns(i)->SetVisible(false);
}

void TF_PesquisaGlobal5::FormShow(QObject* /*Sender*/)
{
    if (Tag == 1) {
        SetActiveControl(Word_Search);
        Word_Search->SelectAll();
        // The edit box drops a selection made while its window is being
        // shown; select again once the showing is done.
        QTimer::singleShot(0, Word_Search, [this] { Word_Search->SelectAll(); });
    } else {
        SetActiveControl(DBGrid1);
    }
}
