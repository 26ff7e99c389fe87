/*
 * Builds ready-styled panels, buttons, menu items and grid columns for the framework's screens.
 * Each builder creates its object under the parent, bar, menu or view it is given and returns it
 * for the caller to wire up. Buttons get their picture through ShowCommandPicture, which also
 * attaches a helper that fits the width once.
 */
#include "FormParts.h"

#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TcxGridTableView.h"

#include <QEvent>

#include <algorithm>

TPanel* WhitePanel(QWidget* parent, const QString& name, TAlign align, int height)
{
    auto* panel = new TPanel(parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(Qt::white);
    panel->SetAlign(align);
    panel->setFixedHeight(height);
    return panel;
}

TSpeedButton* ToolBarButton(TToolBar* bar, const QString& name, TCommand command, const QString& caption,
                            const QString& hint, bool showHint)
{
    auto* button = new TSpeedButton(bar, name);
    button->resize(65, 26);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(showHint);
    button->SetFlat(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    // A size in pixels keeps the caption in proportion to the button's 65 x 26 pixels, whatever
    // the screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    button->setFont(font);
    button->SetCaptionColor(Navy);
    ShowCommandPicture(button, command);
    return button;
}

namespace {

// Widens the button where its caption would be cut, once, at its first
// polish.
class FitWidthWhenPolished : public QObject {
public:
    // The button owns its filter, so a button that is never polished takes the filter along when
    // it is destroyed.
    explicit FitWidthWhenPolished(TSpeedButton* button) : QObject(button) { button->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            auto* button = static_cast<TSpeedButton*>(watched);
            button->removeEventFilter(this);
            fit(button);
            // Deferred because the object is still inside its own eventFilter.
            deleteLater();
        }
        // The event is only watched; false lets the button handle it as usual.
        return false;
    }

private:
    static void fit(TSpeedButton* button)
    {
        const int width = std::max(button->width(), button->sizeHint().width());
        // Equal limits mean a fixed width, which a plain resize could not exceed, so the fixed
        // width itself is raised: a button fixed at 70 that needs 82 ends fixed at 82.
        if (button->minimumWidth() == button->maximumWidth())
            button->setFixedWidth(width);
        else
            button->resize(width, button->height());
    }
};

} // namespace

void ShowCommandPicture(TSpeedButton* button, TCommand command)
{
    button->setIcon(CommandIcon(command));
    button->setIconSize(QSize(16, 16));
    button->SetLayout(blGlyphLeft);
    new FitWidthWhenPolished(button);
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
