#pragma once

#include "TDataSource.h"

#include <QString>

class QPainter;
class QWidget;

namespace vdb {
class TDataSet;
class TField;
} // namespace vdb

// What the data-aware edit and list boxes share: the link to one field
// (DataField) of the dataset behind a data source. The control shows that
// field of the current record and follows the record as it moves or
// changes. A change by the user puts the dataset into edit state first (an
// empty dataset gets a new record, as on the platform) and reaches the field
// at the latest when the record is posted or the control loses the focus.
//
// A control grid shows one set of controls on its current row and draws its
// other rows with PaintRecord.
class TDBControl : protected vdb::TDataLink {
public:
    ~TDBControl() override;

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);
    const QString& DataField() const { return dataField_; }
    void SetDataField(const QString& fieldName);

    vdb::TDataSet* DataSet() const;
    // The field shown; nullptr while the dataset is closed or has no field
    // of that name.
    vdb::TField* Field() const;

    // The widget itself.
    virtual QWidget* Control() = 0;
    // Draws the control as it looks when it shows `text`, the painter's
    // origin being the control's top left corner.
    virtual void PaintRecord(QPainter& painter, const QString& text) const = 0;

protected:
    // Shows the field of the current record (nothing without one).
    virtual void ShowField() = 0;
    // Writes a change the user made and the field does not hold yet.
    virtual void WriteField() {}

    // Puts the dataset into edit state so that the user may change the
    // field; false when there is no field or it is read-only. A failure of
    // the dataset reaches the caller.
    bool BeginEdit();
    // The field's text as the control shows it.
    QString FieldText() const;

    // vdb::TDataLink
    void ActiveChanged() override { ShowField(); }
    void DataSetChanged() override { ShowField(); }
    void DataSetScrolled() override { ShowField(); }
    void RecordChanged(vdb::TField* field) override;
    void UpdateData() override { WriteField(); }

private:
    QString dataField_;
};

// Links a control's data link to `source` (nullptr: to none), leaving the
// source it had; false when it was linked to `source` already.
bool LinkDataSource(vdb::TDataLink& link, vdb::TDataSource* source);

// Ends a pending edit of the dataset behind `source` as a move of the
// dataset does: the controls write what they hold, then the record is
// posted, or cancelled when nothing in it changed. Nothing happens in browse
// state.
void EndPendingEdit(vdb::TDataSource& source);
