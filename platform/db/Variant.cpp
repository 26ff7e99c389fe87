/*
 * Converts a stored variant value to text, number, Boolean, date-time or bytes, by a switch on its
 * kind in each direction. Numbers in text pass through one strict parser that knows only the dot,
 * while the format settings steer the decimal separator of written floats and the reading and
 * writing of date-times. Integers are reached through the float conversion and a checked rounding.
 * A conversion with no meaning ends in a ConversionError naming both types; null converts to an
 * empty or zero value instead.
 */
#include "Variant.h"

#include "Errors.h"
#include "FormatSettings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vdb {

namespace {

// The names the platform uses for variant types in its conversion messages.
QString typeName(Variant::Kind kind)
{
    switch (kind) {
    case Variant::Kind::Null: return QStringLiteral("Null");
    case Variant::Kind::Bool: return QStringLiteral("Boolean");
    case Variant::Kind::Float: return QStringLiteral("Double");
    case Variant::Kind::String: return QStringLiteral("String");
    case Variant::Kind::DateTime: return QStringLiteral("Date");
    case Variant::Kind::Blob: return QStringLiteral("Array Byte");
    }
    return QStringLiteral("Unknown");
}

// Being noreturn, it lets the conversions below end with this call and no return value after their
// switch.
[[noreturn]] void cannotConvert(Variant::Kind from, Variant::Kind to)
{
    throw ConversionError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(typeName(from), typeName(to)));
}

// Reads a number written with a dot as decimal separator; blanks around it
// are allowed, anything else is not.
bool parseFloat(const QString& text, double& out)
{
    // Characters outside Latin-1 do not survive as digits, so such text fails the parse below.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) return false;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is skipped here.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    // The whole text must be consumed: "12abc" stops at the a and is refused. The finite check
    // turns away "inf" and "nan", which from_chars would accept.
    return ec == std::errc() && end == last && std::isfinite(out);
}

// Rounds half to even, as the platform does when a float becomes an integer.
int roundToInt(double v, Variant::Kind from)
{
    const double r = std::nearbyint(v);
    // The range is tested after rounding, so 2147483647.4 still fits while 2147483647.5 does not.
    // The test must precede the cast, which is undefined for a value outside int.
    if (!std::isfinite(r) || r < double(std::numeric_limits<int>::min())
        || r > double(std::numeric_limits<int>::max()))
        throw ConversionError(QStringLiteral("Could not convert variant of type (%1) into type (Integer): value out of range")
                                  .arg(typeName(from)));
    return int(r);
}

QString withDecimalSeparator(QString text, QChar separator)
{
    if (separator != u'.') text.replace(u'.', separator);
    return text;
}

} // namespace

QString floatToText(double v)
{
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also gives negative zero as "0", and keeps zero out of the exponent form its magnitude would
    // select below.
    if (v == 0) return QStringLiteral("0");

    char buffer[64];
    const double magnitude = std::fabs(v);
    // Plain digits for everything a user types or reads; the exponent form
    // only for magnitudes beyond that, written as "1E20" or "1.5E-7".
    const bool plain = magnitude >= 1e-4 && magnitude < 1e15;
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // independent of locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (plain) return text;

    // Reshapes the exponent: "1e+20" loses its plus and becomes "1E20", "1.5e-07" loses its
    // padding zero and becomes "1.5E-7".
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    if (exponent.startsWith(u'+')) exponent.remove(0, 1);
    const bool negative = exponent.startsWith(u'-');
    if (negative) exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
    return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

QString Variant::toString(const FormatSettings& fmt) const
{
    // Each std::get relies on Kind listing its values in the order of the alternatives of value_;
    // change both together, or it throws std::bad_variant_access.
    switch (kind()) {
    case Kind::Null: return QString();
    case Kind::Bool: return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Float: return withDecimalSeparator(floatToText(std::get<double>(value_)), fmt.decimalSeparator);
    case Kind::String: return std::get<QString>(value_);
    case Kind::DateTime: return fmt.formatDateTime(std::get<DateTime>(value_).days);
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(value_));
    }
    return QString();
}

QString Variant::toString() const
{
    return toString(FormatSettings::defaults());
}

double Variant::toFloat() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Bool: return std::get<bool>(value_) ? 1 : 0;
    case Kind::Float: return std::get<double>(value_);
    case Kind::DateTime: return std::get<DateTime>(value_).days;
    case Kind::String: {
        double v = 0;
        if (!parseFloat(std::get<QString>(value_), v)) cannotConvert(kind(), Kind::Float);
        return v;
    }
    case Kind::Blob: break;
    }
    cannotConvert(kind(), Kind::Float);
}

int Variant::toInt() const
{
    if (kind() == Kind::Bool) return std::get<bool>(value_) ? 1 : 0;
    // Null arrives as 0 and the text "2.5" as 2. Text that is no number already fails in toFloat,
    // so that message names Double, not Integer, as the target.
    return roundToInt(toFloat(), kind());
}

bool Variant::toBool() const
{
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Bool: return std::get<bool>(value_);
    case Kind::Float: return std::get<double>(value_) != 0;
    case Kind::DateTime: return std::get<DateTime>(value_).days != 0;
    case Kind::String: {
        const QString text = std::get<QString>(value_).trimmed();
        // The words are tried before the number, in any case and with outer blanks ignored.
        // Otherwise "0.0" is false and "2" true, while an empty text is neither and raises.
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        double v = 0;
        if (parseFloat(text, v)) return v != 0;
        break;
    }
    case Kind::Blob: break;
    }
    cannotConvert(kind(), Kind::Bool);
}

DateTime Variant::toDateTime(const FormatSettings& fmt) const
{
    switch (kind()) {
    case Kind::Null: return DateTime{0};
    // A float is taken as a day count: 1.5 is noon on 31 December 1899.
    case Kind::Float: return DateTime{std::get<double>(value_)};
    case Kind::DateTime: return std::get<DateTime>(value_);
    case Kind::String: {
        double days = 0;
        // Text goes to the format's date parser alone; it is not tried as a day count.
        if (!fmt.parseDateTime(std::get<QString>(value_), days)) cannotConvert(kind(), Kind::DateTime);
        return DateTime{days};
    }
    case Kind::Bool:
    case Kind::Blob: break;
    }
    cannotConvert(kind(), Kind::DateTime);
}

DateTime Variant::toDateTime() const
{
    return toDateTime(FormatSettings::defaults());
}

QByteArray Variant::toBytes() const
{
    switch (kind()) {
    case Kind::Null: return QByteArray();
    // Binary content is returned as it is, without the UTF-8 decoding of toString, which would
    // alter bytes that are not valid UTF-8.
    case Kind::Blob: return std::get<QByteArray>(value_);
    default: return toString().toUtf8();
    }
}

} // namespace vdb
