#pragma once

#include "TDataSource.h"
#include "TEdit.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// An edit box bound to a field of the current record. It shows the field;
// typing puts the dataset into edit state, and the text reaches the field
// when the box loses the focus or the record is posted. A refused value
// keeps the focus in the box and reaches the application's handler.
class TDBEdit : public TEdit, private vdb::TDataLink {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent, const QString& name = {});
    ~TDBEdit() override;

    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& fieldName);
    // The bound field; nullptr while the dataset is closed or lacks it.
    vdb::TField* Field() const;

    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase charCase);

    // Writes the text into the field when it was edited.
    void UpdateRecord();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ActiveChanged() override { showField(); }
    void DataSetChanged() override { showField(); }
    void DataSetScrolled() override { showField(); }
    void RecordChanged(vdb::TField* field) override;
    void EditingChanged() override {}
    void UpdateData() override { UpdateRecord(); }

    void showField();
    void edited(const QString& text);

    QString dataField_;
    TEditCharCase charCase_ = ecNormal;
    bool modified_ = false;
    bool showing_ = false;
};
