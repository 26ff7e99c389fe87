/*
 * Offers a lookup dialog that takes its statement as an argument and gets most of its behaviour
 * from TF_PesquisaGlobalBase. Open builds the controls, opens the query, sets up the search panel
 * and shows the dialog; the search button hands over to the base's RunSearch, and Return in the
 * grid confirms the row.
 */
#include "C_PesquisaGlobal2.h"

#include "FormParts.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

QStringList MatchModes2()
{
    QStringList modes = MatchModes5();
    // Moves one entry to the front and keeps the others in order. MatchModes5 must contain this
    // exact text: indexOf gives -1 for a missing one, and move needs a valid index.
    modes.move(modes.indexOf(QStringLiteral("Contendo")), 0);
    return modes;
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponentOwner* owner) : TF_PesquisaGlobalBase(owner, MatchModes2())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    SetClientSize(705, 440);
    SetPosition(poScreenCenter);
    OnShow = [this](QObject* sender) { FormShow(sender); };
}

void TF_PesquisaGlobal2::CreateControls()
{
    // Comes first because Panel1, the menus, the grid and B_OK, whose font is copied below, belong
    // to the base.
    TF_PesquisaGlobalBase::CreateControls();
    B_Pesquisa = new TSpeedButton(Panel1, QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setGeometry(420, 34, 90, 26);
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setFont(B_OK->font());
    B_Pesquisa->SetCaptionColor(Navy);
    ShowCommandPicture(B_Pesquisa, TCommand::Search);
    B_Pesquisa->OnClick = [this](QObject* sender) { B_PesquisaClick(sender); };

    Pesquisar1->SetCaption(QStringLiteral("&Pesquisar"));
    Localizar1->SetCaption(QStringLiteral("&Localizar"));
    ::SetPopupMenu(Panel1, PopupMenu2);

    DBGrid1->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        DBGrid1KeyDown(sender, key, shift);
    };
}

vdb::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style)
{
    EnsureControls();
    SetStatement(SQL, QString());
    // Opened before the dialog is shown, so an error in the statement leaves this function without
    // a window appearing.
    Query->Open();
    PrepareSearchPanel(Style, DefaultField, DefaultOperator, false);
    return ShowAndRead(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject* /*Sender*/)
{
    RunSearch();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_Return) B_OK->Click();
}

void TF_PesquisaGlobal2::FormShow(QObject* /*Sender*/)
{
    // Tests isHidden and not isVisible, because a child of a window that is not yet on screen
    // counts as not visible even when nobody has hidden it. A disabled box cannot take the focus,
    // so it is left alone.
    if (!Panel1->isHidden() && Word_Search->isEnabled()) SetActiveControl(Word_Search);
}
