#pragma once

#include "TDataSource.h"
#include "UiTypes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <functional>
#include <vector>

// An option of a radio group: its caption and the field value it stands for.
struct TcxRadioGroupItem {
    QString Caption;
    QString Value;
};

// A data-bound option group: one option per item, laid out in Columns
// columns, the one whose value equals the field's selected (none for any
// other value). Choosing an option writes its value into the field (the
// dataset goes into edit state). The options are placed from the group's
// polish on (before it is first shown): placing measures their captions.
class TcxDBRadioGroup : public QGroupBox, private vdb::TDataLink {
    Q_OBJECT
public:
    explicit TcxDBRadioGroup(QWidget* parent, const QString& name = {});
    ~TcxDBRadioGroup() override;

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    vdb::TDataSource* DataSource() const { return vdb::TDataLink::DataSource(); }
    void SetDataSource(vdb::TDataSource* source);
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& fieldName);
    vdb::TField* Field() const;

    int Columns() const { return columns_; }
    void SetColumns(int columns);
    void AddItem(const QString& caption, const QString& value);
    int ItemCount() const { return static_cast<int>(items_.size()); }
    const TcxRadioGroupItem& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    QRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    // The selected option; -1 when none.
    int ItemIndex() const;
    // Selects an option as a click does (writes the field); -1 selects none
    // and clears the field.
    void SetItemIndex(int index);

    // The user begins to change the selection, before the field is written;
    // ItemIndex is still the option selected until then. Clearing CanEdit
    // keeps that option.
    std::function<void(QObject* Sender, bool& CanEdit)> OnEditing;
    // The selection changed, by the user or by SetItemIndex.
    TNotifyEvent OnClick;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ActiveChanged() override { showField(); }
    void DataSetChanged() override { showField(); }
    void DataSetScrolled() override { showField(); }
    void RecordChanged(vdb::TField*) override { showField(); }

    void showField();
    void placeButtons();
    void chosen(int index);
    void userChose(int index);

    QString dataField_;
    int columns_ = 1;
    std::vector<TcxRadioGroupItem> items_;
    std::vector<QRadioButton*> buttons_;
    QButtonGroup group_;
    bool showing_ = false;
};
