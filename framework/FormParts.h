#pragma once

// Pieces the framework's screens build their tool bars, menus and grids from.

#include "TAlignLayout.h"

#include <QKeySequence>
#include <QString>

class TMenuItem;
class TcxGridDBColumn;
class TcxGridDBTableView;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TToolBar;
class QWidget;

// A borderless white panel aligned in its parent at a fixed height.
TPanel* WhitePanel(QWidget* parent, const QString& name, TAlign align, int height);

// A flat 65 x 26 tool-bar button with a bold navy caption laid out below
// the place of its picture.
TSpeedButton* ToolBarButton(TToolBar* bar, const QString& name, const QString& caption, const QString& hint,
                            bool showHint);

// An item appended to a popup menu ("-" makes a separator).
TMenuItem* PopupItem(TPopupMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortCut = {});

// A column of a grid view showing `field` under `caption`, `width` pixels wide.
TcxGridDBColumn* GridColumn(TcxGridDBTableView* view, const QString& name, const QString& field,
                            const QString& caption, int width);
