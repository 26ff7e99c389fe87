#pragma once

#include "TAlignLayout.h"
#include "TColumn.h"
#include "TDataSource.h"
#include "UiTypes.h"

#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class TDBGridModel;

// A plain data grid: the rows of the dataset behind a data source, one
// column per field (titled with the field's DisplayLabel, else its name)
// unless columns were added by hand. The grid's current row is the
// dataset's current record both ways: selecting a row moves the record,
// moving the record moves the selection. SelectedIndex is the selected
// column. Unless read-only, a cell edit writes the field of the current
// record (the dataset goes into edit state); moving to another row posts it.
class TDBGrid : public QTableView, private vdb::TDataLink {
    Q_OBJECT
public:
    using TTitleClickEvent = std::function<void(TColumn* Column)>;

    explicit TDBGrid(QWidget* parent, const QString& name = {});
    ~TDBGrid() override;

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);

    // Columns. Columns added by hand stay as they are; otherwise the grid
    // makes one per field whenever the dataset opens.
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TColumn* Columns(int index) const;
    TColumn* AddColumn(const QString& fieldName);
    void ClearColumns();
    // The column showing `fieldName` (without regard to case), or nullptr.
    TColumn* ColumnByFieldName(const QString& fieldName) const;

    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    vdb::TField* SelectedField() const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    void SetRowSelect(bool rowSelect);
    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    TTitleClickEvent OnTitleClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // A column's title, width or visibility changed (columns not yet added
    // are ignored).
    void ColumnChanged(TColumn* column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TDBGridModel;
    // vdb::TDataLink
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RowsFetched(int first, int count) override;
    void DataSetScrolled() override;
    void RecordChanged(vdb::TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;

    vdb::TDataSet* dataSet() const;
    void rebuildColumns();
    int defaultWidth(const vdb::TField* field, const QString& title) const;
    void applyColumns();
    void reload();
    void followRecord();
    void titleClicked(int section);

    std::unique_ptr<TDBGridModel> model_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    bool handMadeColumns_ = false;
    int selectedIndex_ = 0;
    bool readOnly_ = false;
    bool following_ = false;
};
