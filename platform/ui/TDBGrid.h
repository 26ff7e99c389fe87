#pragma once

#include "TColumn.h"
#include "TDataSetView.h"

#include <functional>
#include <memory>
#include <vector>

// A plain data grid: the rows of the dataset behind a data source (see
// TDataSetView), one column per field (titled with the field's DisplayLabel,
// else its name) unless columns were added by hand. SelectedIndex is the
// selected column. Unless read-only, a cell edit writes the field of the
// current record; moving to another row posts it.
class TDBGrid : public TDataSetView {
    Q_OBJECT
public:
    using TTitleClickEvent = std::function<void(TColumn* Column)>;

    explicit TDBGrid(QWidget* parent, const QString& name = {});
    ~TDBGrid() override;

    // Columns. Columns added by hand stay as they are; otherwise the grid
    // makes one per field whenever the dataset opens.
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TColumn* Columns(int index) const;
    TColumn* AddColumn(const QString& fieldName);
    void ClearColumns();
    // The column showing `fieldName` (without regard to case), or nullptr.
    TColumn* ColumnByFieldName(const QString& fieldName) const;

    int SelectedIndex() const { return CurrentColumn(); }
    void SetSelectedIndex(int index) { SetCurrentColumn(index); }
    vdb::TField* SelectedField() const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    void SetRowSelect(bool rowSelect);

    TTitleClickEvent OnTitleClick;

    // A column's title, width or visibility changed (columns not yet added
    // are ignored).
    void ColumnChanged(TColumn* column);

protected:
    int ViewColumnCount() const override { return ColumnCount(); }
    vdb::TField* ViewColumnField(int column) const override;
    QString ViewColumnCaption(int column) const override;
    bool ViewColumnEditable(int column) const override;
    void RowsReset() override;
    void ApplyColumns() override;
    void HeaderClicked(int column) override;

private:
    int defaultWidth(const vdb::TField* field, const QString& title) const;

    std::vector<std::unique_ptr<TColumn>> columns_;
    bool handMadeColumns_ = false;
    bool readOnly_ = false;
};
