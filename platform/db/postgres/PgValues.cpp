/*
 * Converts between the server's text values and the program's Variants, in both directions. For
 * results, the type identifier and modifier of a column settle its ColumnKind, and that kind then
 * decides how each value's text is read. For parameters, named values are matched to a statement's
 * names and laid out as the parallel arrays that libpq's parameter calls take. Dates are a count
 * of days in a double, with the time as the fraction, and both directions share the same day zero.
 */
#include "PgValues.h"

#include "../Errors.h"

#include <QDate>
#include <cmath>
#include <libpq-fe.h>

namespace vdb::postgres {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid).
enum TypeOid : unsigned int {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    TextOid = 25,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

constexpr int varHeaderSize = 4; // typmods of varchar and numeric count it
// Day zero of the day count: 1900-01-01 is day 2, and earlier dates are negative.
const qint64 epochJulianDay = QDate(1899, 12, 30).toJulianDay();

// Digits read from text[i] while they last, at most `count`; -1 when none.
int digits(const char* text, int length, int& i, int count)
{
    // With a count of 6, "2024-05" gives 2024 and leaves i on the dash. The result -1 keeps a
    // missing number apart from a real zero.
    int value = 0;
    const int start = i;
    while (i < length && i - start < count && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    return i == start ? -1 : value;
}

// Moves i on a match alone, so a caller can try another character at the same place, as
// parseTimestamp does with the blank and the T.
bool expect(const char* text, int length, int& i, char c)
{
    if (i >= length || text[i] != c) return false;
    ++i;
    return true;
}

} // namespace

ColumnInfo columnInfo(const QString& name, unsigned int typeOid, int typeModifier, bool tableColumn)
{
    ColumnInfo info;
    // The server folds unquoted names to lower case, Oracle to upper case:
    // a name all in lower case is taken as folded and given back as Oracle
    // would; one with a capital letter was quoted and stays as written.
    info.name = name == name.toLower() ? name.toUpper() : name;
    switch (typeOid) {
    case BoolOid:
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
    case Float4Oid:
    case Float8Oid:
        info.kind = ColumnKind::Float;
        break;
    case NumericOid:
        info.kind = ColumnKind::Float;
        // The modifier is -1 when the column was declared without a precision. For numeric(10,2)
        // it is 655366: less 4 that is 655362, whose upper 16 bits give 10 and lower 16 bits give
        // 2.
        if (typeModifier >= varHeaderSize) {
            info.precision = ((typeModifier - varHeaderSize) >> 16) & 0xffff;
            info.scale = (typeModifier - varHeaderSize) & 0xffff;
        }
        break;
    case TextOid:
        // A text column of a table is taken as a long text, while text computed by an expression
        // is an ordinary string.
        info.kind = tableColumn ? ColumnKind::Memo : ColumnKind::String;
        break;
    case BpcharOid:
    case VarcharOid:
        info.kind = ColumnKind::String;
        // varchar(30) has the modifier 34, so the size is 30; without a declared length the size
        // keeps its default.
        if (typeModifier >= varHeaderSize) info.size = typeModifier - varHeaderSize;
        break;
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        info.kind = ColumnKind::DateTime;
        break;
    case ByteaOid:
        info.kind = ColumnKind::Blob;
        break;
    default:
        info.kind = ColumnKind::String;
        break;
    }
    return info;
}

bool parseTimestamp(const char* text, int length, double& days)
{
    int i = 0;
    const int year = digits(text, length, i, 6);
    if (year < 0 || !expect(text, length, i, '-')) return false;
    const int month = digits(text, length, i, 2);
    if (month < 0 || !expect(text, length, i, '-')) return false;
    const int day = digits(text, length, i, 2);
    // A missing day is -1 here, which makes the date invalid as well; days is not touched unless
    // the whole text is accepted.
    const QDate date(year, month, day);
    if (day < 0 || !date.isValid()) return false;
    double seconds = 0;
    // The time is optional: a plain date gives a whole number of days.
    if (expect(text, length, i, ' ') || expect(text, length, i, 'T')) {
        const int hour = digits(text, length, i, 2);
        if (hour < 0 || !expect(text, length, i, ':')) return false;
        const int minute = digits(text, length, i, 2);
        if (minute < 0 || !expect(text, length, i, ':')) return false;
        const int second = digits(text, length, i, 2);
        if (second < 0) return false;
        seconds = hour * 3600.0 + minute * 60.0 + second;
        // A zone offset after the seconds is left unread, so a timestamp with time zone keeps the
        // clock time the server wrote.
        if (expect(text, length, i, '.')) {
            double scale = 0.1;
            while (i < length && text[i] >= '0' && text[i] <= '9') {
                seconds += (text[i++] - '0') * scale;
                scale /= 10;
            }
        }
    }
    // "1899-12-31 06:00:00" gives 1 + 21600 / 86400 = 1.25.
    days = double(date.toJulianDay() - epochJulianDay) + seconds / 86400.0;
    return true;
}

QByteArray timestampText(double days)
{
    // Rounding the total to whole seconds first lets 23:59:59.6 carry into the next day instead of
    // giving a second of 60.
    qint64 seconds = qint64(std::llround(days * 86400.0));
    qint64 day = seconds / 86400;
    qint64 rest = seconds % 86400;
    // Division rounds toward zero, so times before day zero leave a negative rest. For -0.25 the
    // rest is -21600, which becomes 64800 on day -1: 1899-12-29 18:00:00.
    if (rest < 0) {
        rest += 86400;
        --day;
    }
    const QDate date = QDate::fromJulianDay(epochJulianDay + day);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(rest / 3600, 2, 10, QChar(u'0'))
        .arg(rest / 60 % 60, 2, 10, QChar(u'0'))
        .arg(rest % 60, 2, 10, QChar(u'0'))
        .toLatin1();
}

bool comesAsDecimalText(ColumnKind kind, unsigned int typeOid)
{
    // Booleans share the Float kind, but the server writes them as t and f, not as digits.
    return kind == ColumnKind::Float && typeOid != BoolOid;
}

Variant readValue(const char* text, int length, ColumnKind kind, unsigned int typeOid)
{
    // An empty text gives an empty Variant, as Oracle treats an empty string as NULL; an empty
    // blob remains a blob.
    if (length == 0 && kind != ColumnKind::Blob) return {};
    switch (kind) {
    case ColumnKind::Float: {
        if (typeOid == BoolOid) return Variant(text[0] == 't' ? 1.0 : 0.0);
        bool ok = false;
        // fromRawData wraps the caller's text without copying it, which is enough as the array is
        // gone after this line.
        const double v = QByteArray::fromRawData(text, length).toDouble(&ok);
        if (ok) return Variant(v);
        break;
    }
    case ColumnKind::DateTime: {
        double days = 0;
        if (parseTimestamp(text, length, days)) return Variant(DateTime{days});
        break;
    }
    case ColumnKind::Blob: {
        size_t size = 0;
        // No length is passed, so text must end in a zero byte, as libpq's result values do. The
        // bytes are libpq's own allocation, so they are copied before PQfreemem releases them.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (!bytes) throw DatabaseError(QStringLiteral("out of memory"));
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return Variant(std::move(out));
    }
    default:
        break;
    }
    // Numbers and dates that could not be read also end here and come back as their text, for
    // example the timestamp "infinity".
    return Variant(QString::fromUtf8(text, length));
}

BoundValues boundValues(const QStringList& names, const ParamList& params)
{
    BoundValues out;
    const size_t count = size_t(names.size());
    // storage owns the bytes that values points into, so it is sized once up front and must stay
    // unchanged for as long as the pointers are used.
    out.storage.resize(count);
    // The presets describe a NULL in text format whose type the server infers; the cases below
    // change just what differs.
    out.values.assign(count, nullptr);
    out.lengths.assign(count, 0);
    out.formats.assign(count, 0);
    out.types.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const BoundParam* found = nullptr;
        // The first match wins, ignoring case; that is why statementValues puts a statement's own
        // values ahead of the caller's.
        for (const BoundParam& p : params) {
            if (p.name.compare(names[qsizetype(i)], Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        }
        if (!found) throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(names[qsizetype(i)]));
        const Variant& v = found->value;
        QByteArray& text = out.storage[i];
        switch (v.kind()) {
        case Variant::Kind::Null:
            continue;
        case Variant::Kind::Bool:
            text = v.toBool() ? "1" : "0";
            break;
        case Variant::Kind::Float:
            text = floatToText(v.toFloat()).toLatin1();
            // A whole number fits where the server expects an integer; a
            // fraction is a numeric, so that it is never read as one.
            if (v.toFloat() != std::trunc(v.toFloat())) out.types[i] = NumericOid;
            break;
        case Variant::Kind::String:
            // An empty string is sent as NULL, as Oracle stores it.
            if (v.toString().isEmpty()) continue;
            text = v.toString().toUtf8();
            break;
        case Variant::Kind::DateTime:
            text = timestampText(v.toDateTime().days);
            break;
        case Variant::Kind::Blob:
            text = v.toBytes();
            // Binary format sends the bytes unescaped, zero bytes included, and relies on the
            // length set below. An empty blob still gets a pointer that is not null, so it arrives
            // as zero bytes and not as NULL.
            out.formats[i] = 1;
            out.types[i] = ByteaOid;
            break;
        }
        out.values[i] = text.constData();
        out.lengths[i] = int(text.size());
    }
    return out;
}

} // namespace vdb::postgres
