#pragma once

#include "FormatSettings.h"
#include "Variant.h"

#include <QString>
#include <vector>

namespace vdb {

class TDataSet;

enum class TFieldType { ftUnknown, ftString, ftFloat, ftDateTime, ftMemo, ftBlob };

// One column of a dataset's current record. A field belongs to its dataset
// and lives while the dataset is open.
class TField {
public:
    TField(TDataSet* dataSet, int index, QString name, TFieldType type, int size);

    TDataSet* DataSet() const { return dataSet_; }
    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    // Digits a number column holds in all and after the point, as declared
    // (NUMBER(9,4): 9 and 4); 0 when the column declares none.
    int Precision() const { return precision_; }
    int Scale() const { return scale_; }
    int Index() const { return index_; }
    bool IsBlob() const { return type_ == TFieldType::ftMemo || type_ == TFieldType::ftBlob; }

    // Display settings the grids and controls read.
    QString DisplayLabel;
    QString DisplayFormat;   // e.g. ",0.00" for a float
    bool Visible = true;
    bool ReadOnly = false;
    int DisplayWidth = 0;

    // Current value in the record buffer (the edited value while editing).
    inline Variant Value() const;
    // Setting a value puts a browsing dataset into edit state first, as the
    // platform does; an empty text is stored as null, other values are
    // converted to the field's type (ConversionError when they cannot be).
    // A ReadOnly field refuses with DataSetError.
    void SetValue(const Variant& v);

    QString AsString() const;
    void SetAsString(const QString& v);
    double AsFloat() const;
    void SetAsFloat(double v);
    int AsInteger() const;
    void SetAsInteger(int v);
    double AsDateTime() const;
    void SetAsDateTime(double v);
    bool IsNull() const;
    void Clear();

    // The value as read from the database for the current record (before
    // any edit or cached change).
    Variant OldValue() const;
    // Large objects only: whether the content was changed in the current
    // record since it was read or last posted.
    bool Modified() const;

    // Text for display: DisplayFormat applied to floats, the dataset's date
    // format to date-times, null as empty.
    QString DisplayText() const;
    // The same for row `recNo` of the dataset, without moving there.
    QString DisplayTextAt(int recNo) const;

private:
    friend class TDataSet;   // refreshes index, type, size and precision when it reopens
    const FormatSettings& format() const;
    Variant coerced(const Variant& v) const;
    QString displayTextOf(const Variant& v) const;

    TDataSet* dataSet_;
    int index_;
    QString name_;
    TFieldType type_;
    int size_;
    int precision_ = 0;
    int scale_ = 0;
};

// A named statement parameter.
class TParam {
public:
    explicit TParam(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }

    Variant Value() const { return value_; }
    void SetValue(const Variant& v) { value_ = v; bound_ = true; }
    QString AsString() const { return value_.toString(); }
    void SetAsString(const QString& v) { SetValue(v); }
    double AsFloat() const { return value_.toFloat(); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsDateTime(double v) { SetValue(DateTime{v}); }
    void Clear() { SetValue(Variant()); }
    bool IsNull() const { return value_.isNull(); }
    // False until a value (null included) has been set.
    bool Bound() const { return bound_; }

private:
    QString name_;
    Variant value_;
    bool bound_ = false;
};

} // namespace vdb

// TField::Value is inline, as a screen reads it for every cell it shows, and
// needs the whole dataset: TDataSet.h defines it, and comes with this header.
#include "TDataSet.h"
