#pragma once

// Pieces the framework's screens build their tool bars, menus and grids from.

#include "CommandIcon.h"
#include "TAlignLayout.h"

#include <QKeySequence>
#include <Qt>
#include <QString>

class TMenuItem;
class TcxGridDBColumn;
class TcxGridDBTableView;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TToolBar;
class QWidget;

// The colour of the framework's button captions.
inline constexpr Qt::GlobalColor Navy = Qt::darkBlue;

// A borderless white panel aligned in its parent at a fixed height.
TPanel* WhitePanel(QWidget* parent, const QString& name, TAlign align, int height);

// A flat 65 x 26 tool-bar button with a bold navy caption beside the
// picture of its command.
TSpeedButton* ToolBarButton(TToolBar* bar, const QString& name, TCommand command, const QString& caption,
                            const QString& hint, bool showHint);

// Shows the command's picture beside the button's caption. The set height
// keeps no room for a picture above the caption; the button grows past its
// set width where the caption would otherwise be cut. The width is fitted
// when the button is first polished, just before it is shown: measuring the
// caption loads its font, which a form that is never shown does not need.
void ShowCommandPicture(TSpeedButton* button, TCommand command);

// An item appended to a popup menu ("-" makes a separator).
TMenuItem* PopupItem(TPopupMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortCut = {});

// A column of a grid view showing `field` under `caption`, `width` pixels wide.
TcxGridDBColumn* GridColumn(TcxGridDBTableView* view, const QString& name, const QString& field,
                            const QString& caption, int width);
