#pragma once

#include "TAlignLayout.h"
#include "TDataSource.h"
#include "UiTypes.h"

#include <QTableView>
#include <memory>
#include <vector>

class TDataSetViewModel;
namespace vdb {
class TDataSet;
class TField;
} // namespace vdb

// What the plain data grid and the grid layer's table views share: a table
// of the rows of the dataset behind a data source, read where they stand
// (nothing is copied), whose current row is the dataset's current record
// both ways: selecting a row moves the record, moving the record moves the
// selection. The derived grid keeps the columns and says what each shows.
//
// Rows are shown in the dataset's order unless the derived grid sets an
// order of its own (SetRowOrder). While a record is inserted it shows at its
// place and the rows after it move one down.
//
// A cell edit (when the derived grid allows it) writes the field of the
// current record (the dataset goes into edit state); moving to another row
// posts it. Enter in a cell's editor writes the cell and moves on to the
// next cell as Tab does. Qt's calls into the view run through the guard.
class TDataSetView : public QTableView, protected vdb::TDataLink {
    Q_OBJECT
public:
    ~TDataSetView() override;

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);
    vdb::TDataSet* DataSet() const;

    // The column that holds the cell cursor (-1 without columns).
    int CurrentColumn() const { return currentColumn_; }
    void SetCurrentColumn(int column);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // The record number (1 to RecordCount) shown in `row`; 0 for the record
    // being inserted.
    int RecNoOfRow(int row) const;
    // The row of the current record; -1 when there is none.
    int CurrentRow() const;

    using QTableView::edit;

    // The grid whose cell editor `widget` is (or is inside); nullptr when
    // it is none.
    static TDataSetView* OfCellEditor(const QWidget* widget);

protected:
    // Builds the view under `parent` and inserts it into the owner found
    // from there.
    explicit TDataSetView(QWidget* parent, const QString& name);

    // --- the columns, as the derived grid keeps them ---------------------
    virtual int ViewColumnCount() const = 0;
    // The field column `column` shows; nullptr when there is none.
    virtual vdb::TField* ViewColumnField(int column) const = 0;
    virtual QString ViewColumnCaption(int column) const = 0;
    // True when the cells of `column` may be edited in the grid.
    virtual bool ViewColumnEditable(int column) const = 0;
    virtual Qt::Alignment ViewHeaderAlignment(int column) const;
    // Numbers stand right, everything else left.
    virtual Qt::Alignment ViewCellAlignment(int column, const vdb::TField* field) const;
    // The look of a cell or of the header (Qt::BackgroundRole,
    // Qt::ForegroundRole, Qt::FontRole); an empty value keeps the view's.
    virtual QVariant ViewCellStyle(int row, int column, int role) const;
    virtual QVariant ViewHeaderStyle(int role) const;
    // The dataset opened, closed or changed its rows as a whole: the derived
    // grid makes its columns (when it makes them from the fields) and may
    // set a new row order. Runs while Qt sees no rows.
    virtual void RowsReset() {}
    // Puts the columns' widths and visibility on the header.
    virtual void ApplyColumns() = 0;
    // A click on the title of `column`.
    virtual void HeaderClicked(int column) = 0;

    // Rows in this order of record numbers (1-based; every record once);
    // empty: the dataset's order. Call it from RowsReset, or wrap it in
    // ResetRows.
    void SetRowOrder(std::vector<int> recNos);
    bool HasRowOrder() const { return !order_.empty(); }
    // Rebuilds everything (columns and rows): the derived grid's column
    // list changed.
    void ResetRows();
    // Column titles or looks changed.
    void TitlesChanged();
    // Cell values or looks changed.
    void RowsChanged();
    // Puts the cell cursor on the current record, in the current column.
    void FollowRecord();
    // Lets the user edit cells (the derived grid still decides per column).
    void SetCellEditing(bool editing);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    // vdb::TDataLink
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RowsFetched(int first, int count) override;
    void DataSetScrolled() override;
    void RecordChanged(vdb::TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    friend class TDataSetViewModel;

    std::unique_ptr<TDataSetViewModel> model_;
    std::vector<int> order_;       // row -> record number
    std::vector<int> rowOfRecNo_;  // record number - 1 -> row
    // Moves the cell cursor from the cell last edited to the next (or
    // previous) visible cell, to the next row after the last column, and
    // edits it when it can be edited.
    void moveOnFromEditedCell(bool forward);

    int currentColumn_ = 0;
    bool following_ = false;
    int editedRecNo_ = -1;    // the cell of the editor opened last
    int editedColumn_ = -1;
};
