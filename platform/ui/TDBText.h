/*
 * Joins a label to a data source link, so that dataset notifications end in showField, which
 * replaces the label's text.
 */
#pragma once

#include "TDataSource.h"
#include "TLabel.h"

// A read-only text showing a field of the current record.
class TDBText : public TLabel, private vdb::TDataLink {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent, const QString& name = {});
    ~TDBText() override;

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& fieldName);
    // Looked up on each call, not stored, so it follows a change of dataset; null when no field
    // can be shown.
    vdb::TField* Field() const;

private:
    void ActiveChanged() override { showField(); }
    void DataSetChanged() override { showField(); }
    void DataSetScrolled() override { showField(); }
    // The changed field is not compared with the shown one; any change refreshes the text.
    void RecordChanged(vdb::TField*) override { showField(); }
    void EditingChanged() override { showField(); }

    void showField();
    QString dataField_;
};
