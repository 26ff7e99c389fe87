/*
 * Manages the columns of a data grid and answers the view's questions about them. Columns come
 * either from AddColumn or, while handMadeColumns_ is false, from RowsReset, which makes one per
 * field of the open dataset. The position in columns_ is the view's column number, and lookups go
 * through Columns, whose null result stands for no such column.
 */
#include "TDBGrid.h"

#include "ControlEvents.h"
#include "TDataSet.h"
#include "TField.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

using vdb::TDataSet;
using vdb::TField;

namespace {

// An explicit DisplayWidth wins. Otherwise a string field's size is kept between 4 and 40: Size 2
// gives 4, Size 100 gives 40.
int defaultCharacters(const TField* field)
{
    if (field->DisplayWidth > 0)
        return field->DisplayWidth;
    switch (field->DataType()) {
    case vdb::TFieldType::ftString: return std::clamp(field->Size(), 4, 40);
    case vdb::TFieldType::ftDateTime: return 18;
    default: return 10;
    }
}

} // namespace

TDBGrid::TDBGrid(QWidget* parent, const QString& name) : TDataSetView(parent, name)
{
    SetReadOnly(false);
}

TDBGrid::~TDBGrid() = default;

TColumn* TDBGrid::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return nullptr;
    return columns_[static_cast<size_t>(index)].get();
}

TColumn* TDBGrid::AddColumn(const QString& fieldName)
{
    auto made = std::make_unique<TColumn>(this, fieldName);
    made->SetWidth(defaultWidth(made->Field(), fieldName));
    TColumn* column = made.get();
    // The first column added by hand throws away the automatic ones, so pointers to those become
    // invalid. Later calls append.
    if (!handMadeColumns_) {
        handMadeColumns_ = true;
        columns_.clear();
    }
    columns_.push_back(std::move(made));
    ResetRows();
    return column;
}

void TDBGrid::ClearColumns()
{
    // Only the flag changes here; the old columns are dropped by RowsReset, which leaves them
    // alone while the flag is set.
    handMadeColumns_ = false;
    ResetRows();
}

// With several columns on the same field, the first one is returned.
TColumn* TDBGrid::ColumnByFieldName(const QString& fieldName) const
{
    for (const auto& column : columns_)
        if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    return nullptr;
}

vdb::TField* TDBGrid::SelectedField() const
{
    const TColumn* column = Columns(SelectedIndex());
    return column ? column->Field() : nullptr;
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    SetCellEditing(!readOnly);
}

void TDBGrid::SetRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TDBGrid::ColumnChanged(TColumn* column)
{
    if (column->Index() < 0)
        return;   // not part of the grid yet
    TitlesChanged();
    ApplyColumns();
}

vdb::TField* TDBGrid::ViewColumnField(int column) const
{
    const TColumn* c = Columns(column);
    return c ? c->Field() : nullptr;
}

QString TDBGrid::ViewColumnCaption(int column) const
{
    const TColumn* c = Columns(column);
    return c ? c->TitleCaption() : QString();
}

// The grid's own flag overrides the columns: a writable column in a read-only grid cannot be
// edited.
bool TDBGrid::ViewColumnEditable(int column) const
{
    const TColumn* c = Columns(column);
    return !readOnly_ && c && !c->ReadOnly();
}

// Wide enough for the field's characters and for the whole title, measured
// in the header's own font (a screen may make its titles bold) with the
// header's margins on both sides.
int TDBGrid::defaultWidth(const TField* field, const QString& title) const
{
    const int characters = field ? defaultCharacters(field) : 10;
    // With an average character of 7 pixels, 10 characters need 7 * 10 + 8 = 78. A title of 90
    // pixels with header margins of 4 needs 98, so the column becomes 98 wide.
    const int dataWidth = fontMetrics().averageCharWidth() * characters + 8;
    const QHeaderView* header = horizontalHeader();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int titleWidth = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
    return std::max(dataWidth, std::max(titleWidth, fontMetrics().horizontalAdvance(title) + 8));
}

void TDBGrid::RowsReset()
{
    if (handMadeColumns_)
        return;
    // Clearing comes before the check, so a closed or absent dataset leaves the grid without
    // automatic columns.
    columns_.clear();
    const TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TField* field = ds->Fields(i);
        auto column = std::make_unique<TColumn>(this, field->FieldName());
        const QString title = field->DisplayLabel.isEmpty() ? field->FieldName() : field->DisplayLabel;
        // The column is set up before it joins columns_, while ColumnChanged still has nothing to
        // refresh for it.
        column->SetTitleCaption(title);
        column->SetWidth(defaultWidth(field, title));
        column->SetVisible(field->Visible);
        columns_.push_back(std::move(column));
    }
}

void TDBGrid::ApplyColumns()
{
    for (int i = 0; i < ColumnCount(); ++i) {
        const TColumn* column = Columns(i);
        // A hidden column keeps its number, so indexes into columns_ stay valid whatever is
        // visible.
        setColumnHidden(i, !column->Visible());
        setColumnWidth(i, column->Width());
    }
}

void TDBGrid::HeaderClicked(int column)
{
    if (TColumn* clicked = Columns(column))
        CallEvent(OnTitleClick, clicked);
}
