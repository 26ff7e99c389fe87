/*
 * Finds a control's field anew from the data source and field name on each call, so no field
 * pointer is kept when the dataset closes or changes. A new source, a new field name or a
 * notification of the link leads to ShowField, and a user's change starts with BeginEdit. The free
 * functions at the end serve the control grid too.
 */
#include "TDBControl.h"

#include "TDataSet.h"
#include "TField.h"

TDBControl::~TDBControl() = default;

void TDBControl::SetDataSource(vdb::TDataSource* source)
{
    if (LinkDataSource(*this, source))
        ShowField();
}

void TDBControl::SetDataField(const QString& fieldName)
{
    dataField_ = fieldName;
    ShowField();
}

vdb::TDataSet* TDBControl::DataSet() const
{
    const vdb::TDataSource* source = DataSource();
    return source ? source->DataSet() : nullptr;
}

vdb::TField* TDBControl::Field() const
{
    const vdb::TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || dataField_.isEmpty())
        return nullptr;
    return dataSet->FindField(dataField_);
}

bool TDBControl::BeginEdit()
{
    vdb::TField* field = Field();
    if (!field || field->ReadOnly)
        return false;
    DataSet()->Edit();
    return true;
}

QString TDBControl::FieldText() const
{
    const vdb::TField* field = Field();
    return field ? field->DisplayText() : QString();
}

void TDBControl::RecordChanged(vdb::TField* field)
{
    // A null field is taken as a change that may concern any field.
    if (!field || field == Field())
        ShowField();
}

bool LinkDataSource(vdb::TDataLink& link, vdb::TDataSource* source)
{
    if (source == link.DataSource())
        return false;
    if (link.DataSource())
        link.DataSource()->RemoveLink(&link);
    if (source)
        source->AddLink(&link);
    return true;
}

void EndPendingEdit(vdb::TDataSource& source)
{
    vdb::TDataSet* dataSet = source.DataSet();
    if (!dataSet || (dataSet->State() != vdb::TDataSetState::dsEdit &&
                     dataSet->State() != vdb::TDataSetState::dsInsert))
        return;
    // This must come before Modified is read: text held only in a control reaches the record here,
    // and the edit could otherwise be cancelled as unchanged.
    source.NotifyUpdateData();
    if (dataSet->Modified())
        dataSet->Post();
    else
        dataSet->Cancel();
}
