#pragma once

#include "TAlignLayout.h"
#include "TDataSource.h"

#include <QWidget>

class QScrollBar;
class TDBControl;

namespace vdb {
class TDataSet;
}

// A column of panels, one per record, all laid out alike: RowCount panels
// of PanelWidth x PanelHeight are visible at a time, with a scroll bar to
// their right. The data-aware controls made on Panel() are live on the
// panel of the current record; on every other panel the grid draws them as
// they would show that panel's record. Other widgets on Panel() show on the
// current panel only.
//
// A click on another panel moves the dataset to its record (and gives the
// focus to the control under the mouse); the scroll bar, the wheel over an
// empty spot and, while the grid has the focus, the arrow and page keys move
// through the records. While a record is inserted it takes its place among
// the panels and the records after it move one down. Without a current
// record (closed or empty dataset) the live panel stands on the first row.
class TDBCtrlGrid : public QWidget, private vdb::TDataLink {
    Q_OBJECT
public:
    explicit TDBCtrlGrid(QWidget* parent, const QString& name = {});

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);

    int RowCount() const { return rowCount_; }
    void SetRowCount(int rows);
    int PanelWidth() const { return panelWidth_; }
    void SetPanelWidth(int width);
    int PanelHeight() const { return panelHeight_; }
    void SetPanelHeight(int height);

    // The parent of the controls of a panel.
    QWidget* Panel() const { return panel_; }
    // The visible row (0 to RowCount - 1) that holds the live panel.
    int PanelIndex() const;
    // The record shown on visible row `row`: its record number (1 to
    // RecordCount), 0 for the record being inserted, -1 for none.
    int RecNoOfRow(int row) const;

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // vdb::TDataLink
    void ActiveChanged() override { follow(); }
    void DataSetChanged() override { follow(); }
    void DataSetScrolled() override { follow(); }
    void RecordChanged(vdb::TField*) override { update(); }
    void EditingChanged() override { follow(); }

    vdb::TDataSet* dataSet() const;
    // Records shown, the one being inserted included.
    int shownCount() const;
    // Place of the current record among them; -1 when there is none.
    int currentPlace() const;
    // Keeps the current record visible and puts the live panel on it.
    void follow();
    void placeChildren();
    // Moves the dataset to the record at `place`, ending a pending edit
    // first as any move does.
    void moveTo(int place);
    void paintRecord(QPainter& painter, int row, int recNo) const;

    QWidget* panel_;
    QScrollBar* scrollBar_;
    int rowCount_ = 3;
    int panelWidth_ = 200;
    int panelHeight_ = 72;
    int top_ = 0;
    bool following_ = false;
};
