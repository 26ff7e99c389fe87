/*
 * Moves values between the platform's Variant and SQLite, and works out the column kind that
 * steers the reading. On the way in, parameters are matched by name and bound one at a time, a
 * failed bind being raised as DatabaseError. On the way out, a kind comes from a declared type or,
 * for a computed column, from a value. Dataset rows take a fast path over SQLite's own bytes and
 * fall back to the Variant reader, so the two paths must agree on what a cell means. Empty text is
 * bound as NULL and reads back as null from a text column.
 */
#include "SqliteValues.h"

#include "../RowStore.h"

#include "../Errors.h"
#include "DateText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vdb::sqlite {

namespace {

// Each bind in this code is wrapped in this check, because SQLite reports a failure only by its
// return code and the statement would otherwise run without the value.
void checkBind(sqlite3_stmt* stmt, int rc)
{
    if (rc != SQLITE_OK) {
        // errmsg of the handle describes the bind failure (e.g. too big).
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(" (")
            + QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))) + u')');
    }
}

void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    if (text.isEmpty()) {
        checkBind(stmt, sqlite3_bind_null(stmt, index));
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. It is needed because utf8 is freed on
    // return, before the statement is stepped.
    checkBind(stmt,
        sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void bindFloat(sqlite3_stmt* stmt, int index, double v)
{
    constexpr double exactIntegerLimit = 9007199254740992.0; // 2^53
    // The limit also keeps the cast to sqlite3_int64 in range. So 3.0 is bound as the integer 3,
    // while 2.5 and 1e17 stay doubles. A NaN fails the first test and goes to sqlite3_bind_double,
    // which SQLite treats as NULL.
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= exactIntegerLimit)
        checkBind(stmt, sqlite3_bind_int64(stmt, index, sqlite3_int64(v)));
    else
        checkBind(stmt, sqlite3_bind_double(stmt, index, v));
}

// The width in "VARCHAR2(40)": the digits after the first parenthesis.
int declaredWidth(std::string_view type)
{
    const size_t open = type.find('(');
    if (open == std::string_view::npos) return 0;
    int width = 0;
    // For "VARCHAR2(40)" width goes 0, 4, 40 and stops at the parenthesis. "NUMBER(10,2)" stops at
    // the comma and gives 10, and a parenthesis not followed by a digit gives 0.
    for (size_t i = open + 1; i < type.size() && type[i] >= '0' && type[i] <= '9'; ++i)
        width = width * 10 + (type[i] - '0');
    return width;
}

QString textOf(sqlite3_value* value)
{
    // The text must be fetched before its length: sqlite3_value_text may convert the value, and
    // sqlite3_value_bytes then counts the UTF-8 bytes of the result.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// A number read from a text column, or the text itself when it is none.
Variant numberFromText(sqlite3_value* value)
{
    const QString text = textOf(value);
    if (text.isEmpty()) return {};
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? Variant(v) : Variant(text);
}

Variant textFromAny(sqlite3_value* value)
{
    // A REAL is formatted by floatToText because SQLite's own conversion would write 2 as "2.0".
    if (sqlite3_value_type(value) == SQLITE_FLOAT) return Variant(floatToText(sqlite3_value_double(value)));
    const QString text = textOf(value);
    return text.isEmpty() ? Variant() : Variant(text);
}

} // namespace

void bindValue(sqlite3_stmt* stmt, int index, const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Null:
        checkBind(stmt, sqlite3_bind_null(stmt, index));
        break;
    case Variant::Kind::Bool:
        checkBind(stmt, sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0));
        break;
    case Variant::Kind::Float:
        bindFloat(stmt, index, value.toFloat());
        break;
    case Variant::Kind::String:
        bindText(stmt, index, value.toString());
        break;
    case Variant::Kind::DateTime:
        bindText(stmt, index, dateTimeText(value.toDateTime().days));
        break;
    case Variant::Kind::Blob: {
        // The byte array lives only to the end of this case, so SQLite has to take its own copy
        // here too.
        const QByteArray bytes = value.toBytes();
        if (bytes.isEmpty())
            checkBind(stmt, sqlite3_bind_null(stmt, index));
        else
            checkBind(stmt,
                sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
        break;
    }
    }
}

void bindParams(sqlite3_stmt* stmt, const QStringList& names, const ParamList& params)
{
    for (int i = 0; i < names.size(); ++i) {
        const BoundParam* found = nullptr;
        // The first entry with a matching name wins when the list holds duplicates, and entries
        // the statement does not name are ignored. A missing name throws after the earlier
        // parameters have already been bound.
        for (const BoundParam& p : params) {
            if (p.name.compare(names[i], Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        }
        if (!found) throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(names[i]));
        bindValue(stmt, i + 1, found->value);
    }
}

void declaredPrecision(const char* declaredType, int& precision, int& scale)
{
    // A string_view may not be built from a null pointer, so a missing type is read as an empty
    // one and yields 0 and 0.
    const std::string_view type(declaredType ? declaredType : "");
    precision = declaredWidth(type);
    scale = 0;
    const size_t comma = type.find(',');
    if (precision == 0 || comma == std::string_view::npos) return;
    // Blanks are skipped, so "NUMBER(10, 2)" gives precision 10 and scale 2 just as "NUMBER(10,2)"
    // does. Any other character ends the scale.
    for (size_t i = comma + 1; i < type.size() && (type[i] == ' ' || (type[i] >= '0' && type[i] <= '9')); ++i)
        if (type[i] != ' ') scale = scale * 10 + (type[i] - '0');
}

// Every statement opened describes its columns, so this reads the engine's
// bytes in place instead of building a string per column.
ColumnKind kindOfDeclaredType(const char* declaredType, int& size)
{
    size = 0;
    if (!declaredType || !*declaredType) return ColumnKind::Unknown;
    const std::string_view type(declaredType);
    // Looks for the word anywhere in the type. Only the type's letters are raised to upper case,
    // so the words passed in must be upper case already.
    const auto has = [&](std::string_view word) {
        return std::search(type.begin(), type.end(), word.begin(), word.end(), [](char a, char b) {
            return (a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a) == b;
        }) != type.end();
    };
    // The order of these tests decides types that contain several words. "LONG RAW" is a Blob
    // because RAW is tested before LONG, and "LONG VARCHAR" is a Memo because LONG is tested
    // before CHAR.
    if (has("DATE") || has("TIMESTAMP")) return ColumnKind::DateTime;
    if (has("BLOB") || has("RAW") || has("BINARY")) return ColumnKind::Blob;
    if (has("CLOB") || has("LONG")) return ColumnKind::Memo;
    if (has("CHAR") || has("TEXT") || has("STRING")) {
        // Only text kinds report a size: "VARCHAR2(40)" gives 40, a plain "TEXT" gives 0, and a
        // "NUMBER(10)" leaves size at the 0 set above.
        size = declaredWidth(type);
        return ColumnKind::String;
    }
    if (has("NUM") || has("INT") || has("DEC") || has("FLOA") || has("REAL") || has("DOUB")) return ColumnKind::Float;
    return ColumnKind::Unknown;
}

// Writes size only when a table's declared type supplies the answer. With a kind already known, or
// no table having the column, size keeps the caller's value, so the caller must set it beforehand.
ColumnKind kindOfSource(sqlite3* db, const oracle::ColumnSource& source, int& size)
{
    if (source.kind != ColumnKind::Unknown) return source.kind;
    const QByteArray column = source.column.toUtf8();
    for (const QString& table : source.tables) {
        const char* declared = nullptr;
        // With no database name given, SQLite looks for the table in all attached databases. The
        // first table that has the column ends the search, even if its declared type turns out to
        // be Unknown.
        if (sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(), column.constData(), &declared,
                nullptr, nullptr, nullptr, nullptr)
            == SQLITE_OK)
            return kindOfDeclaredType(declared, size);
    }
    return ColumnKind::Unknown;
}

ColumnKind kindOfValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return ColumnKind::Float;
    case SQLITE_TEXT: {
        CalendarTime t;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // A text is judged by its content alone. The parsed time is dropped, since only the
        // success of the parse matters here.
        return parseDateTimeText(text, sqlite3_value_bytes(value), t) ? ColumnKind::DateTime : ColumnKind::String;
    }
    case SQLITE_BLOB:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Unknown;
    }
}

Variant readValue(sqlite3_value* value, ColumnKind kind)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) return {};
    // A blob keeps its raw bytes whatever the column was declared as, except in text and memo
    // columns, where it falls through to textFromAny and is read as UTF-8.
    if (type == SQLITE_BLOB && kind != ColumnKind::String && kind != ColumnKind::Memo) {
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        return QByteArray(data, sqlite3_value_bytes(value));
    }
    switch (kind) {
    case ColumnKind::Float:
        if (type == SQLITE_INTEGER) return double(sqlite3_value_int64(value));
        if (type == SQLITE_FLOAT) return sqlite3_value_double(value);
        // Only text can get here, because NULL and blobs have returned above and both number types
        // are handled.
        return numberFromText(value);
    case ColumnKind::DateTime:
        if (type == SQLITE_TEXT) {
            double days = 0;
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (parseDateTimeText(text, sqlite3_value_bytes(value), days)) return DateTime{days};
            // A text that is not in the date layout is handed on as text rather than lost.
            return textFromAny(value);
        }
        // A number stored in a date column is taken as the day count itself.
        return DateTime{sqlite3_value_double(value)};
    case ColumnKind::Blob:
        // Blobs have returned above, so this is a text or a number, given as the bytes of its text
        // form.
        return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case ColumnKind::String:
    case ColumnKind::Memo:
    case ColumnKind::Unknown:
        break;
    }
    return textFromAny(value);
}

namespace {

// What writeCell does not take straight from the engine's bytes.
[[gnu::noinline]] void writeConverted(sqlite3_value* value, ColumnKind kind, RowWriter& row)
{
    // Gives what readValue would give, but without building a Variant. A text that does not parse
    // drops to the last line, where readValue returns it as text.
    if (kind == ColumnKind::DateTime && sqlite3_value_type(value) == SQLITE_TEXT) {
        double days = 0;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (parseDateTimeText(text, sqlite3_value_bytes(value), days)) return row.number(Variant::Kind::DateTime, days);
    }
    if (kind == ColumnKind::Blob && sqlite3_value_type(value) == SQLITE_BLOB)
        return row.bytes(Variant::Kind::Blob, static_cast<const char*>(sqlite3_value_blob(value)),
                         sqlite3_value_bytes(value));
    row.value(readValue(value, kind));
}

// One value into a row of a dataset, straight from the engine's own bytes in
// the common cases (numbers of a number column, texts of a text column,
// dates in the engine's layout); other values go through readValue.
[[gnu::always_inline]] inline void writeCell(sqlite3_value* value, ColumnKind kind, RowWriter& row)
{
    // Each path makes exactly one call on the row, NULLs included. The calls carry no column
    // index, so a skipped or doubled call would shift the cells after it.
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) return row.null();
    if (kind == ColumnKind::Float) {
        if (type == SQLITE_INTEGER) return row.number(Variant::Kind::Float, double(sqlite3_value_int64(value)));
        if (type == SQLITE_FLOAT) return row.number(Variant::Kind::Float, sqlite3_value_double(value));
    } else if ((kind == ColumnKind::String || kind == ColumnKind::Memo || kind == ColumnKind::Unknown)
               && (type == SQLITE_TEXT || type == SQLITE_INTEGER)) {
        // Integers share this path because SQLite's text for them is just their digits. A REAL is
        // left to writeConverted so that floatToText formats it, as in readValue.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        if (size == 0) return row.null();
        return row.bytes(Variant::Kind::String, text, size);
    }
    writeConverted(value, kind, row);
}

} // namespace

void writeRow(sqlite3_stmt* stmt, const ColumnKind* kinds, RowWriter& row)
{
    const int width = row.width();
    // Cells are written from left to right, and kinds must hold at least as many entries as the
    // row is wide.
    for (int i = 0; i < width; ++i) writeCell(sqlite3_column_value(stmt, i), kinds[i], row);
}

void writeRow(const std::vector<sqlite3_value*>& values, const ColumnKind* kinds, RowWriter& row)
{
    // Both values and kinds need at least row.width() entries, as neither index is checked.
    for (int i = 0; i < row.width(); ++i) writeCell(values[size_t(i)], kinds[i], row);
}

} // namespace vdb::sqlite
