/*
 * Holds the settings of one grid column and reports changes of field, title, width and visibility
 * to the grid through ColumnChanged. The field itself is not cached: it is looked up through the
 * grid's data source on each call.
 */
#include "TColumn.h"

#include "TDBGrid.h"
#include "TDataSet.h"
#include "TDataSource.h"

TColumn::TColumn(TDBGrid* grid, const QString& fieldName)
    : grid_(grid), fieldName_(fieldName), titleCaption_(fieldName)
{
}

int TColumn::Index() const
{
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (grid_->Columns(i) == this)
            return i;
    // The grid does not list this column.
    return -1;
}

void TColumn::SetFieldName(const QString& fieldName)
{
    fieldName_ = fieldName;
    grid_->ColumnChanged(this);
}

vdb::TField* TColumn::Field() const
{
    const vdb::TDataSource* source = grid_->DataSource();
    const vdb::TDataSet* dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active())
        return nullptr;
    return dataSet->FindField(fieldName_);
}

void TColumn::SetTitleCaption(const QString& caption)
{
    titleCaption_ = caption;
    grid_->ColumnChanged(this);
}

void TColumn::SetWidth(int width)
{
    width_ = width;
    grid_->ColumnChanged(this);
}

void TColumn::SetVisible(bool visible)
{
    visible_ = visible;
    grid_->ColumnChanged(this);
}
