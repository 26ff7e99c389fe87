/*
 * Lays out a tool bar's children in one row through a private layout that reads the child list at
 * each pass, so nothing has to be registered with it. The bar supplies the button height, and each
 * child supplies its own width and visibility.
 */
#include "TToolBar.h"

#include "TComponentOwner.h"

#include <QLayout>
#include <memory>

namespace {

// Places the bar's children in a row. Like the align layout it holds no
// items and reads the children at every pass.
class ButtonRowLayout : public QLayout {
public:
    explicit ButtonRowLayout(TToolBar* bar) : QLayout(bar), bar_(bar)
    {
        setContentsMargins(0, 0, 0, 0);
        setSizeConstraint(QLayout::SetNoConstraint);
    }

    // A layout owns the items it is given, so an unwanted one is deleted here; the widget itself
    // stays a child of the bar.
    void addItem(QLayoutItem* item) override { std::unique_ptr<QLayoutItem> discarded(item); }
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    QSize sizeHint() const override { return {}; }
    QSize minimumSize() const override { return {0, 0}; }
    Qt::Orientations expandingDirections() const override { return {}; }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        int x = rect.left();
        // Children 23, 8 and 23 wide, starting at x = 0, land at 0, 23 and 31. Child windows such
        // as dialogs are skipped.
        for (QObject* child : bar_->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || w->isHidden())
                continue;
            w->setGeometry(x, rect.top(), w->width(), bar_->ButtonHeight());
            x += w->width();
        }
    }

private:
    TToolBar* bar_;
};

} // namespace

TToolBar::TToolBar(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    new ButtonRowLayout(this);
    InsertIntoParentOwner(this);
}

void TToolBar::SetButtonHeight(int height)
{
    buttonHeight_ = height;
    // Asks for a new layout pass, which gives the children the new height.
    layout()->invalidate();
}

void TToolBar::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}
