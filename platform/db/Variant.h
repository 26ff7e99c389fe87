#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace vdb {

struct FormatSettings;

// The platform's date-time: days since 30 December 1899, the fraction being
// the time of day. A distinct type so that a variant knows it holds a date.
struct DateTime {
    double days = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A value as it travels between the database, fields, parameters and
// controls: null, a Boolean, a float (every number, keys included), a text,
// a date-time or binary content.
class Variant {
public:
    enum class Kind { Null, Bool, Float, String, DateTime, Blob };

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(int v) : value_(double(v)) {}
    Variant(qint64 v) : value_(double(v)) {}
    Variant(double v) : value_(v) {}
    Variant(const QString& v) : value_(v) {}
    Variant(QString&& v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(QString::fromUtf8(v)) {}
    Variant(DateTime v) : value_(v) {}
    Variant(const QByteArray& v) : value_(v) {}
    Variant(QByteArray&& v) : value_(std::move(v)) {}

    static Variant null() { return {}; }

    Kind kind() const { return Kind(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions follow the platform's rules: null reads as an empty text,
    // 0 or false; a float reads as its shortest decimal text ("12", never
    // "12.0"); a date-time reads through the given date format. A text that
    // is no number raises ConversionError on toFloat/toInt.
    QString toString(const FormatSettings& fmt) const;
    QString toString() const; // with FormatSettings::defaults()
    double toFloat() const;
    int toInt() const;
    bool toBool() const;       // raises ConversionError when it cannot
    DateTime toDateTime(const FormatSettings& fmt) const;
    DateTime toDateTime() const;
    QByteArray toBytes() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, bool, double, QString, DateTime, QByteArray> value_;
};

// Shortest decimal text of a float, as the platform writes it: "12", "0.5",
// "-3.25", "1E20" style is not used for ordinary magnitudes.
QString floatToText(double v);

} // namespace vdb
