/*
 * Shows a field's display text in a label, reading it anew through Field whenever the source,
 * field name or record changes.
 */
#include "TDBText.h"

#include "TDataSet.h"
#include "TField.h"

TDBText::TDBText(QWidget* parent, const QString& name) : TLabel(parent, name)
{
    // The label keeps its size while texts of different length pass through it.
    SetAutoSize(false);
}

TDBText::~TDBText()
{
    // The source must not keep a link to a destroyed label.
    if (vdb::TDataSource* source = DataSource())
        source->RemoveLink(this);
}

void TDBText::SetDataSource(vdb::TDataSource* source)
{
    if (DataSource())
        DataSource()->RemoveLink(this);
    if (source)
        source->AddLink(this);
    showField();
}

void TDBText::SetDataField(const QString& fieldName)
{
    dataField_ = fieldName;
    showField();
}

vdb::TField* TDBText::Field() const
{
    const vdb::TDataSource* source = DataSource();
    const vdb::TDataSet* ds = source ? source->DataSet() : nullptr;
    // Null for a missing source, a closed dataset or an empty name; showField then blanks the
    // label.
    return ds && ds->Active() && !dataField_.isEmpty() ? ds->FindField(dataField_) : nullptr;
}

void TDBText::showField()
{
    const vdb::TField* field = Field();
    setText(field ? field->DisplayText() : QString());
}
