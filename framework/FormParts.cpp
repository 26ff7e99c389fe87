#include "FormParts.h"

#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TcxGridTableView.h"

TPanel* WhitePanel(QWidget* parent, const QString& name, TAlign align, int height)
{
    auto* panel = new TPanel(parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(Qt::white);
    panel->SetAlign(align);
    panel->setFixedHeight(height);
    return panel;
}

TSpeedButton* ToolBarButton(TToolBar* bar, const QString& name, const QString& caption, const QString& hint,
                            bool showHint)
{
    auto* button = new TSpeedButton(bar, name);
    button->resize(65, 26);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(showHint);
    button->SetFlat(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("color: navy"));
    button->SetLayout(blGlyphTop);
    return button;
}

TMenuItem* PopupItem(TPopupMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortCut)
{
    auto* item = new TMenuItem(menu, name);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    return item;
}

TcxGridDBColumn* GridColumn(TcxGridDBTableView* view, const QString& name, const QString& field,
                            const QString& caption, int width)
{
    TcxGridDBColumn* column = view->CreateColumn(name);
    column->SetFieldName(field);
    column->SetCaption(caption);
    column->SetWidth(width);
    return column;
}
