/*
 * Places child widgets along the edges of their parent according to an align value kept as a
 * dynamic property on each child. SetAlign stores the value, gives the parent a TAlignLayout if it
 * has no layout, and invalidates the layout. Each setGeometry pass then collects the visible
 * children afresh and cuts their room from the free rectangle.
 */
#include "TAlignLayout.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

const char* const alignProperty = "vuiAlign";

// The shown child controls of `parent` by their Align, each in child order;
// a control's Align is read once.
std::array<QList<QWidget*>, alClient + 1> alignedChildren(const QWidget* parent)
{
    std::array<QList<QWidget*>, alClient + 1> result;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !w->isHidden())
            result[static_cast<size_t>(AlignOf(w))].append(w);
    return result;
}

} // namespace

void SetAlign(QWidget* control, TAlign align)
{
    control->setProperty(alignProperty, static_cast<int>(align));
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    if (!parent->layout())
        new TAlignLayout(parent);
    parent->layout()->invalidate();
}

TAlign AlignOf(const QWidget* control)
{
    // A control that was never aligned has no such property; the invalid value converts to 0,
    // which is alNone.
    return static_cast<TAlign>(control->property(alignProperty).toInt());
}

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

// The caller passes ownership of the item, so it is deleted here.
void TAlignLayout::addItem(QLayoutItem* item)
{
    // Controls join by their Align, not as items.
    std::unique_ptr<QLayoutItem> discarded(item);
}

void TAlignLayout::setGeometry(const QRect& rect)
{
    // A control that does not fit gets no room rather than a negative size.
    const auto room = [](int size) { return std::max(size, 0); };
    QLayout::setGeometry(rect);
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    QRect free = rect;
    const auto aligned = alignedChildren(parent);
    // Top and bottom go before left and right, which get only the height between them. In a 200 x
    // 100 area, a top control of 20 and a bottom one of 10, placed at y = 90, leave 70 for the
    // rest.
    for (QWidget* w : aligned[alTop]) {
        w->setGeometry(free.left(), free.top(), room(free.width()), w->height());
        free.setTop(free.top() + w->height());
    }
    for (QWidget* w : aligned[alBottom]) {
        w->setGeometry(free.left(), free.bottom() + 1 - w->height(), room(free.width()), w->height());
        free.setBottom(free.bottom() - w->height());
    }
    for (QWidget* w : aligned[alLeft]) {
        w->setGeometry(free.left(), free.top(), w->width(), room(free.height()));
        free.setLeft(free.left() + w->width());
    }
    for (QWidget* w : aligned[alRight]) {
        w->setGeometry(free.right() + 1 - w->width(), free.top(), w->width(), room(free.height()));
        free.setRight(free.right() - w->width());
    }
    for (QWidget* w : aligned[alClient])
        w->setGeometry(free.left(), free.top(), room(free.width()), room(free.height()));
}
