#include "TDBEdit.h"

#include "Guard.h"
#include "TDataSet.h"
#include "TField.h"

TDBEdit::TDBEdit(QWidget* parent, const QString& name) : TEdit(parent, name)
{
    Connect(this, &QLineEdit::textEdited, [this](const QString& text) { edited(text); });
}

TDBEdit::~TDBEdit()
{
    if (vdb::TDataSource* source = DataSource())
        source->RemoveLink(this);
}

void TDBEdit::SetDataSource(vdb::TDataSource* source)
{
    if (DataSource())
        DataSource()->RemoveLink(this);
    if (source)
        source->AddLink(this);
    showField();
}

void TDBEdit::SetDataField(const QString& fieldName)
{
    dataField_ = fieldName;
    showField();
}

vdb::TField* TDBEdit::Field() const
{
    const vdb::TDataSource* source = DataSource();
    const vdb::TDataSet* ds = source ? source->DataSet() : nullptr;
    return ds && ds->Active() && !dataField_.isEmpty() ? ds->FindField(dataField_) : nullptr;
}

void TDBEdit::SetCharCase(TEditCharCase charCase)
{
    charCase_ = charCase;
}

void TDBEdit::UpdateRecord()
{
    if (!modified_)
        return;
    vdb::TField* field = Field();
    modified_ = false;
    if (field)
        field->SetAsString(text());
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    if (!Guard(this, [this] { UpdateRecord(); })) {
        modified_ = true;
        setFocus();
        return;
    }
    TEdit::focusOutEvent(event);
}

void TDBEdit::RecordChanged(vdb::TField* field)
{
    if (!modified_ && (!field || field == Field()))
        showField();
}

void TDBEdit::showField()
{
    const vdb::TField* field = Field();
    showing_ = true;
    setText(field ? field->DisplayText() : QString());
    showing_ = false;
    modified_ = false;
    if (field && field->DataType() == vdb::TFieldType::ftString && field->Size() > 0)
        setMaxLength(field->Size());
}

void TDBEdit::edited(const QString& text)
{
    if (showing_)
        return;
    QString cased = text;
    if (charCase_ == ecUpperCase)
        cased = text.toUpper();
    else if (charCase_ == ecLowerCase)
        cased = text.toLower();
    if (cased != text) {
        const int cursor = cursorPosition();
        setText(cased);
        setCursorPosition(cursor);
    }
    vdb::TField* field = Field();
    if (!field)
        return;
    vdb::TDataSet* ds = field->DataSet();
    if (ds->State() == vdb::TDataSetState::dsBrowse) {
        modified_ = false;
        ds->Edit();   // shows the record again; the typed text stays
        showing_ = true;
        setText(cased);
        showing_ = false;
    }
    modified_ = true;
}
