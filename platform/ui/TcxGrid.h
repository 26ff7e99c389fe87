#pragma once

#include "TAlignLayout.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class TcxGrid;
class TcxGridTableView;

// A level of a grid: which view the grid shows.
class TcxGridLevel : public QObject {
    Q_OBJECT
public:
    TcxGrid* Grid() const { return grid_; }
    TcxGridTableView* GridView() const { return view_; }
    // The view must have been created inside the level's grid.
    void SetGridView(TcxGridTableView* view);

private:
    friend class TcxGrid;
    TcxGridLevel(TcxGrid* grid, const QString& name);
    TcxGrid* grid_;
    QPointer<TcxGridTableView> view_;
};

// The grid control: a frame that shows the view of its first level, with
// the group-by box above it while that view's OptionsView.GroupByBox is on.
// Views are created with the grid as their parent; a view no level shows
// stays hidden.
class TcxGrid : public QWidget {
    Q_OBJECT
public:
    explicit TcxGrid(QWidget* parent, const QString& name = {});
    ~TcxGrid() override;

    TcxGridLevel* CreateLevel(const QString& name = {});
    int LevelCount() const { return static_cast<int>(levels_.size()); }
    TcxGridLevel* Levels(int index) const;
    // The view shown now (the first level's), nullptr when none.
    TcxGridTableView* ActiveView() const;

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    // A level's view or the view's options changed.
    void LayoutChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void placeChildren();
    std::vector<TcxGridLevel*> levels_;
    QLabel* groupByBox_ = nullptr;
};
