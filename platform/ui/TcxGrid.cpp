/*
 * Shows one table view at a time inside a widget, with a caption label above it when that view
 * asks for one. A level only points to its view, and the first level's view is the one shown.
 * Setting a level's view, losing a level, resizing and changes among the children all end in
 * placeChildren, which works out the whole layout again from the current state.
 */
#include "TcxGrid.h"

#include "TComponentOwner.h"
#include "TcxGridTableView.h"
#include "cxGridTexts.h"

#include <QChildEvent>

TcxGridLevel::TcxGridLevel(TcxGrid* grid, const QString& name) : QObject(grid), grid_(grid)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
}

void TcxGridLevel::SetGridView(TcxGridTableView* view)
{
    view_ = view;
    grid_->LayoutChanged();
}

TcxGrid::TcxGrid(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    groupByBox_ = new QLabel(this);
    groupByBox_->setAutoFillBackground(true);
    groupByBox_->setContentsMargins(6, 0, 6, 0);
    groupByBox_->hide();
    InsertIntoParentOwner(this);
}

TcxGrid::~TcxGrid()
{
    // Levels go with the grid's children, after its own members.
    for (TcxGridLevel* level : levels_)
        QObject::disconnect(level, nullptr, this, nullptr);
}

TcxGridLevel* TcxGrid::CreateLevel(const QString& name)
{
    auto* level = new TcxGridLevel(this, name);
    // When destroyed arrives the level is already reduced to a bare QObject, so its address is
    // only compared here and not followed.
    QObject::connect(level, &QObject::destroyed, this, [this, level] {
        std::erase(levels_, level);
        LayoutChanged();
    });
    levels_.push_back(level);
    return level;
}

TcxGridLevel* TcxGrid::Levels(int index) const
{
    if (index < 0 || index >= LevelCount())
        return nullptr;
    return levels_[static_cast<size_t>(index)];
}

TcxGridTableView* TcxGrid::ActiveView() const
{
    return levels_.empty() ? nullptr : levels_.front()->GridView();
}

void TcxGrid::LayoutChanged()
{
    placeChildren();
}

void TcxGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void TcxGrid::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // A view is a child before it is whole: it is placed once polished.
    if (groupByBox_ && (event->polished() || event->removed()))
        placeChildren();
}

void TcxGrid::placeChildren()
{
    TcxGridTableView* active = ActiveView();
    // Every pass hides the other views, because a view can join the grid or lose its level at any
    // time.
    for (QObject* child : children())
        if (auto* view = qobject_cast<TcxGridTableView*>(child); view && view != active)
            view->hide();
    const bool groupByBox = active && active->OptionsView.GroupByBox;
    int top = 0;
    groupByBox_->setVisible(groupByBox);
    if (groupByBox) {
        groupByBox_->setText(cxGridTexts::GroupByBoxCaption());
        // With a font 16 pixels high the box takes 40 pixels, and the view gets the rest below it.
        const int height = groupByBox_->fontMetrics().height() * 2 + 8;
        groupByBox_->setGeometry(0, 0, width(), height);
        top = height;
    }
    if (active) {
        active->setGeometry(0, top, width(), height() - top);
        active->show();
    }
}
