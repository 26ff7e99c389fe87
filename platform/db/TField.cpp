/*
 * Converts between a column's typed value and what callers and controls use, while the value
 * itself stays in the dataset and is reached by index. Every setter ends in SetValue, which
 * coerces to the field's type and hands the result to the dataset; getters convert what Value()
 * returns, and display text takes its own path through displayTextOf.
 */
#include "TField.h"

#include "Errors.h"
#include "TDataSet.h"

namespace vdb {

TField::TField(TDataSet* dataSet, int index, QString name, TFieldType type, int size)
    : dataSet_(dataSet), index_(index), name_(std::move(name)), type_(type), size_(size)
{
    // Copied from the member, since the parameter has already been moved from.
    DisplayLabel = name_;
}

const FormatSettings& TField::format() const
{
    return dataSet_->Format();
}

Variant TField::coerced(const Variant& v) const
{
    using Kind = Variant::Kind;
    if (v.isNull()) return v;
    // Applies to every field type, so clearing the text of a number or date stores null and raises
    // no conversion error.
    if (v.kind() == Kind::String && v.toString().isEmpty()) return Variant();
    switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        if (v.kind() == Kind::String) return v;
        const QString text = v.toString(format());
        return text.isEmpty() ? Variant() : Variant(text);
    }
    case TFieldType::ftFloat:
        if (v.kind() == Kind::Float) return v;
        // Text is first read by the dataset's number format; what that rejects gets a second try
        // in the Variant's own conversion, which takes no format settings.
        if (double number = 0; v.kind() == Kind::String && format().parseFloat(v.toString(), number))
            return Variant(number);
        try {
            return Variant(v.toFloat());
        } catch (const ConversionError&) {
            // Only text gets the message that quotes the value; a failure from another kind passes
            // on unchanged.
            if (v.kind() != Kind::String) throw;
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        }
    case TFieldType::ftDateTime:
        if (v.kind() == Kind::DateTime) return v;
        try {
            return Variant(v.toDateTime(format()));
        } catch (const ConversionError&) {
            if (v.kind() != Kind::String) throw;
            throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        }
    case TFieldType::ftBlob:
        return v.kind() == Kind::Blob ? v : Variant(v.toBytes());
    case TFieldType::ftUnknown: break;
    }
    return v;
}

void TField::SetValue(const Variant& v)
{
    if (ReadOnly) throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(name_));
    // Conversion finishes before the dataset is called, so a value that cannot be converted leaves
    // the record and its state untouched. Clear comes through here too and is refused on a
    // ReadOnly field.
    dataSet_->SetFieldValue(index_, coerced(v));
}

QString TField::AsString() const
{
    return Value().toString(format());
}

void TField::SetAsString(const QString& v)
{
    SetValue(v);
}

double TField::AsFloat() const
{
    return Value().toFloat();
}

void TField::SetAsFloat(double v)
{
    SetValue(v);
}

int TField::AsInteger() const
{
    return Value().toInt();
}

void TField::SetAsInteger(int v)
{
    SetValue(v);
}

double TField::AsDateTime() const
{
    return Value().toDateTime(format()).days;
}

void TField::SetAsDateTime(double v)
{
    // The wrapper marks the number as a date-time, so coerced passes it unchanged to an ftDateTime
    // field.
    SetValue(DateTime{v});
}

bool TField::IsNull() const
{
    return Value().isNull();
}

void TField::Clear()
{
    SetValue(Variant());
}

Variant TField::OldValue() const
{
    return dataSet_->FieldOldValue(index_);
}

bool TField::Modified() const
{
    return dataSet_->FieldModified(index_);
}

QString TField::DisplayText() const
{
    return displayTextOf(Value());
}

QString TField::DisplayTextAt(int recNo) const
{
    return displayTextOf(dataSet_->FieldValueAt(recNo, index_));
}

QString TField::displayTextOf(const Variant& v) const
{
    // Tested before the type, so a null blob shows as empty and not as "(BLOB)".
    if (v.isNull()) return QString();
    const FormatSettings& fmt = format();
    switch (type_) {
    case TFieldType::ftFloat:
        return DisplayFormat.isEmpty() ? v.toString(fmt) : fmt.formatFloat(DisplayFormat, v.toFloat());
    case TFieldType::ftDateTime:
        return DisplayFormat.isEmpty() ? v.toString(fmt) : fmt.formatDateTimeAs(DisplayFormat, v.toDateTime(fmt).days);
    case TFieldType::ftBlob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString(fmt);
    }
}

} // namespace vdb
