/*
 * Lays out the window that the simple screens start from: fixed border, centred, with a white
 * strip on top that stacks a thin panel, the tool bar and a bottom line. Descendant constructors
 * run after this one, so they can add buttons to ToolBar1 and override the border, caption or
 * palette set here.
 */
#include "C_Global_Form5.h"

#include "FormParts.h"

TF_Global_Form5::TF_Global_Form5(TComponentOwner* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetBorderStyle(bsSingle);
    SetClientSize(398, 210);
    SetColor(QColor(0xF0, 0xF0, 0xF0));
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    SetPosition(poScreenCenter);

    Panel_ToolBar = WhitePanel(this, QStringLiteral("Panel_ToolBar"), alTop, 37);

    Bevel_Panel = new TBevel(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetAlign(alBottom);
    Bevel_Panel->setFixedHeight(3);
    Bevel_Panel->SetShape(bsBottomLine);

    Panel_TopToolBar = WhitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), alTop, 5);

    ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    // The top of 5 equals the height of Panel_TopToolBar, which lies above the bar in the same
    // strip; change the two together.
    ToolBar1->setGeometry(0, 5, width(), 30);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);
    ToolBar1->SetColor(Qt::white);
    ToolBar1->SetFlat(false);
    SetAlign(ToolBar1, alTop);

    // The tool bar lines its controls up from the left whatever their
    // alignment: the separator takes the first pixel, the buttons follow.
    Panel_Separator_1 = WhitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"), alBottom, 26);
    // One pixel wide, which matches the left position of 1 that TF_Single_Form5 gives its first
    // button.
    Panel_Separator_1->setFixedWidth(1);
}
