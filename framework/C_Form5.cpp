/*
 * Builds the single screen on top of TF_Global_Form5 and steers its keyboard. Esc reaches Close
 * through the menu item and then the button, so both ways of leaving share B_SairClick. Key
 * presses go through FormKeyPress to EnterMovesOn, a free function that works on the form it is
 * given and decides by the focused control what Enter does.
 */
#include "C_Form5.h"

#include "FormParts.h"

#include "TApplication.h"
#include "TDBGrid.h"

#include <algorithm>

TF_Single_Form5::TF_Single_Form5(TComponentOwner* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize);
    // The base constructor has already set white window text; this runs after it, so black wins
    // here.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // The form has to see keys before the focused control does, or FormKeyPress could not turn
    // Enter into a move.
    KeyPreview = true;

    B_Sair = new TSpeedButton(ToolBar1, QStringLiteral("B_Sair"));
    B_Sair->setGeometry(1, 0, 65, 26);
    B_Sair->SetCaption(QStringLiteral("&Sair"));
    B_Sair->SetHint(QStringLiteral("Fechar a tela"));
    B_Sair->SetShowHint(true);
    B_Sair->SetFlat(true);
    QFont bold = B_Sair->font();
    bold.setBold(true);
    B_Sair->setFont(bold);
    B_Sair->SetCaptionColor(Navy);
    ShowCommandPicture(B_Sair, TCommand::Exit);
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PopupMenu3 = new TPopupMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = new TMenuItem(PopupMenu3, QStringLiteral("Sair1"));
    Sair1->SetCaption(QStringLiteral("&Sair"));
    Sair1->SetShortCut(QKeySequence(Qt::Key_Escape));
    Sair1->OnClick = [this](QObject* sender) { Sair1Click(sender); };
    SetPopupMenu(PopupMenu3);

    // The handlers are virtual and are called when the event fires, so a descendant's override
    // runs without hooking the event again.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnDestroy = [this](QObject* sender) { FormDestroy(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
}

void TF_Single_Form5::B_SairClick(QObject* /*Sender*/)
{
    Close();
}

void TF_Single_Form5::Sair1Click(QObject* /*Sender*/)
{
    // Goes through the button instead of calling Close, so whatever is hooked to the button's
    // click also runs for Esc.
    B_Sair->Click();
}

void TF_Single_Form5::FormCreate(QObject* /*Sender*/)
{
    Application().ProcessMessages();
}

void TF_Single_Form5::FormDestroy(QObject* /*Sender*/) {}

void TF_Single_Form5::FormShow(QObject* /*Sender*/) {}

void TF_Single_Form5::FormKeyPress(QObject* /*Sender*/, QChar& Key)
{
    EnterMovesOn(*this, Key, true);
}

void EnterMovesOn(TForm& form, QChar& Key, bool memoTakesEnter)
{
    if (Key != u'\r') return;
    QWidget* focused = form.ActiveControl();
    if (auto* grid = qobject_cast<TDBGrid*>(focused)) {
        // With 4 columns, index 3 gives (3 + 1) % 4 = 0, back to the first. The max keeps the
        // modulo from dividing by zero when the grid has no columns.
        grid->SetSelectedIndex((grid->SelectedIndex() + 1) % std::max(1, grid->ColumnCount()));
        return;
    }
    if (memoTakesEnter && focused && focused->inherits("TCustomMemo")) return;
    // A grid's cell editor takes Enter as Tab: it writes the cell and moves on.
    if (TDataSetView::OfCellEditor(focused)) return;
    // A zero key marks the press as consumed, so the control losing the focus does not handle
    // Enter as well.
    Key = QChar(0);
    form.SelectNext(focused, true, true);
}
