#include "SqlFunctions.h"

#include "../Errors.h"
#include "../Variant.h"
#include "DateText.h"
#include "SequenceStore.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

#include <cmath>
#include <span>

namespace vdb::sqlite {

namespace {

using Args = std::span<sqlite3_value*>;

// The longest text RPAD and LPAD make, as Oracle's own limit for a text.
constexpr qint64 maxTextLength = 32767;
constexpr qint64 secondsPerDay = 86400;

// --- argument and result helpers -------------------------------------------

// NULL, or a text with nothing in it: Oracle has no empty text.
bool isNull(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isNumber(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

QString text(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return floatToText(sqlite3_value_double(v));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

QByteArray utf8(sqlite3_value* v)
{
    return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

double number(sqlite3_value* v)
{
    if (isNumber(v)) return sqlite3_value_double(v);
    bool ok = false;
    const double value = text(v).trimmed().toDouble(&ok);
    if (!ok) throw DatabaseError(QStringLiteral("ORA-01722: invalid number"));
    return value;
}

// An integer argument as Oracle takes it: the fraction dropped.
qint64 whole(sqlite3_value* v)
{
    return qint64(std::trunc(number(v)));
}

void resultText(sqlite3_context* ctx, const QString& value)
{
    if (value.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray bytes = value.toUtf8();
    sqlite3_result_text64(ctx, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultNumber(sqlite3_context* ctx, double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(value));
    else
        sqlite3_result_double(ctx, value);
}

// Each argument that is NULL makes the result NULL; true when one is.
bool anyNull(sqlite3_context* ctx, Args args, size_t count)
{
    for (size_t i = 0; i < count && i < args.size(); ++i) {
        if (isNull(args[i])) {
            sqlite3_result_null(ctx);
            return true;
        }
    }
    return false;
}

// Equality as DECODE sees it: two NULLs match, numbers compare as numbers.
bool sameValue(sqlite3_value* a, sqlite3_value* b)
{
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    if (isNumber(a) || isNumber(b)) {
        bool okA = true, okB = true;
        const double x = isNumber(a) ? sqlite3_value_double(a) : text(a).trimmed().toDouble(&okA);
        const double y = isNumber(b) ? sqlite3_value_double(b) : text(b).trimmed().toDouble(&okB);
        return okA && okB && x == y;
    }
    return utf8(a) == utf8(b);
}

// Negative, zero or positive as a sorts before, with or after b.
int compareValues(sqlite3_value* a, sqlite3_value* b)
{
    if (isNumber(a) && isNumber(b)) {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return utf8(a).compare(utf8(b));
}

SessionState& session(sqlite3_context* ctx)
{
    return **static_cast<std::shared_ptr<SessionState>*>(sqlite3_user_data(ctx));
}

// --- NULL handling ----------------------------------------------------------

void nvl(sqlite3_context* ctx, Args a)
{
    sqlite3_result_value(ctx, isNull(a[0]) ? a[1] : a[0]);
}

void nvl2(sqlite3_context* ctx, Args a)
{
    sqlite3_result_value(ctx, isNull(a[0]) ? a[2] : a[1]);
}

// DECODE(expr, search1, result1, ..., [default])
void decode(sqlite3_context* ctx, Args a)
{
    if (a.size() < 3) throw DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
    size_t i = 1;
    for (; i + 1 < a.size(); i += 2) {
        if (sameValue(a[0], a[i])) {
            sqlite3_result_value(ctx, a[i + 1]);
            return;
        }
    }
    if (i < a.size())
        sqlite3_result_value(ctx, a[i]);
    else
        sqlite3_result_null(ctx);
}

// --- texts ------------------------------------------------------------------

QString padding(const QString& pad, qsizetype count)
{
    QString out;
    if (pad.isEmpty()) return out;
    while (out.size() < count) out += pad;
    return out.left(count);
}

// RPAD/LPAD(text, length [, pad]): the result has exactly `length` characters.
template <bool right> void pad(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, a.size())) return;
    const qint64 length = qMin(whole(a[1]), maxTextLength);
    if (length <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString value = text(a[0]);
    const QString with = a.size() > 2 ? text(a[2]) : QStringLiteral(" ");
    if (value.size() >= length) {
        resultText(ctx, value.left(length));
        return;
    }
    const QString fill = padding(with, length - value.size());
    resultText(ctx, right ? value + fill : fill + value);
}

// SUBSTR(text, start [, length]): start 0 counts as 1, a negative start
// counts from the end.
void substr(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, a.size())) return;
    const QString value = text(a[0]);
    const qint64 n = value.size();
    qint64 start = whole(a[1]);
    if (start == 0) start = 1;
    if (start < 0) start += n + 1;
    const qint64 length = a.size() > 2 ? whole(a[2]) : n;
    if (start < 1 || start > n || length < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, value.mid(start - 1, length));
}

// INSTR(text, sought [, start [, occurrence]]): 1-based position or 0.
void instr(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, a.size())) return;
    const QString value = text(a[0]);
    const QString sought = text(a[1]);
    qint64 start = a.size() > 2 ? whole(a[2]) : 1;
    qint64 occurrence = a.size() > 3 ? whole(a[3]) : 1;
    if (start == 0 || occurrence < 1) {
        resultNumber(ctx, 0);
        return;
    }
    qsizetype found = -1;
    if (start > 0) {
        qsizetype from = start - 1;
        while (occurrence-- > 0 && (found = value.indexOf(sought, from)) >= 0) from = found + 1;
    } else {
        qsizetype from = value.size() + start;
        while (occurrence-- > 0 && from >= 0 && (found = value.lastIndexOf(sought, from)) >= 0) from = found - 1;
    }
    resultNumber(ctx, double(found + 1));
}

void upper(sqlite3_context* ctx, Args a)
{
    if (!anyNull(ctx, a, 1)) resultText(ctx, text(a[0]).toUpper());
}

void lower(sqlite3_context* ctx, Args a)
{
    if (!anyNull(ctx, a, 1)) resultText(ctx, text(a[0]).toLower());
}

template <bool left, bool right> void trim(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, a.size())) return;
    const QString value = text(a[0]);
    const QString set = a.size() > 1 ? text(a[1]) : QStringLiteral(" ");
    qsizetype begin = 0, end = value.size();
    if (left)
        while (begin < end && set.contains(value[begin])) ++begin;
    if (right)
        while (end > begin && set.contains(value[end - 1])) --end;
    resultText(ctx, value.mid(begin, end - begin));
}

// REPLACE(text, sought [, replacement]): without a replacement the sought
// text is removed; a NULL sought text leaves the text as it is.
void replace(sqlite3_context* ctx, Args a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString value = text(a[0]);
    if (!isNull(a[1])) value.replace(text(a[1]), a.size() > 2 && !isNull(a[2]) ? text(a[2]) : QString());
    resultText(ctx, value);
}

// Concatenation that reads NULL as an empty text, as Oracle's || does.
void concat(sqlite3_context* ctx, Args a)
{
    QString out;
    for (sqlite3_value* v : a)
        if (!isNull(v)) out += text(v);
    resultText(ctx, out);
}

// --- case-sensitive LIKE ----------------------------------------------------

struct PatternItem {
    enum Kind { AnyRun, AnyOne, Literal } kind;
    QChar c;
};

std::vector<PatternItem> parsePattern(const QString& pattern, QChar escape, bool hasEscape)
{
    std::vector<PatternItem> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (hasEscape && c == escape) {
            if (++i >= pattern.size())
                throw DatabaseError(
                    QStringLiteral("ORA-01424: missing or illegal character following the escape character"));
            items.push_back({PatternItem::Literal, pattern[i]});
        } else if (c == u'%') {
            items.push_back({PatternItem::AnyRun, c});
        } else if (c == u'_') {
            items.push_back({PatternItem::AnyOne, c});
        } else {
            items.push_back({PatternItem::Literal, c});
        }
    }
    return items;
}

// Wildcard match with one back-tracking point per '%'.
bool matches(const std::vector<PatternItem>& p, const QString& s)
{
    size_t pi = 0;
    qsizetype si = 0;
    size_t starP = SIZE_MAX;
    qsizetype starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == PatternItem::AnyRun) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi].kind == PatternItem::AnyOne || p[pi].c == s[si])) {
            ++pi;
            ++si;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == PatternItem::AnyRun) ++pi;
    return pi == p.size();
}

// like(pattern, text [, escape]) is how SQLite calls `text LIKE pattern`.
void like(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, a.size())) return;
    QChar escape;
    if (a.size() > 2) {
        const QString e = text(a[2]);
        if (e.size() != 1)
            throw DatabaseError(QStringLiteral("ORA-01425: escape character must be character string of length 1"));
        escape = e[0];
    }
    sqlite3_result_int(ctx, matches(parsePattern(text(a[0]), escape, a.size() > 2), text(a[1])) ? 1 : 0);
}

// --- numbers ----------------------------------------------------------------

void mod(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 2)) return;
    const double m = number(a[0]), n = number(a[1]);
    resultNumber(ctx, n == 0 ? m : m - n * std::trunc(m / n));
}

// The right operand of a division, refused when it is zero, as Oracle
// refuses a division by zero (the engine would give NULL).
void divisor(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 1)) return;
    if (number(a[0]) == 0) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    sqlite3_result_value(ctx, a[0]);
}

void toNumber(sqlite3_context* ctx, Args a)
{
    if (!anyNull(ctx, a, 1)) resultNumber(ctx, number(a[0]));
}

template <bool greatest> void extreme(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, a.size())) return;
    sqlite3_value* best = a[0];
    for (sqlite3_value* v : a.subspan(1)) {
        const int order = compareValues(v, best);
        if (greatest ? order > 0 : order < 0) best = v;
    }
    sqlite3_result_value(ctx, best);
}

// --- dates ------------------------------------------------------------------

// A date argument: text in the stored layout, or a day count.
bool dateArgument(sqlite3_value* v, CalendarTime& t)
{
    if (isNumber(v)) {
        t = calendarTime(sqlite3_value_double(v));
        return true;
    }
    const QByteArray bytes = utf8(v);
    return parseDateTimeText(bytes.constData(), int(bytes.size()), t);
}

void toDate(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 1)) return;
    CalendarTime t;
    if (a.size() < 2 || isNull(a[1])) {
        // Without a format: the stored layout, else day/month/year.
        if (!dateArgument(a[0], t)) t = parseOracleDate(text(a[0]), QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
    } else {
        t = parseOracleDate(text(a[0]), text(a[1]));
    }
    resultText(ctx, dateTimeText(t));
}

void toChar(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 1)) return;
    CalendarTime t;
    const bool hasFormat = a.size() > 1 && !isNull(a[1]);
    if (!isNumber(a[0]) && hasFormat && dateArgument(a[0], t)) {
        resultText(ctx, formatOracleDate(t, text(a[1])));
        return;
    }
    resultText(ctx, text(a[0]));
}

// TRUNC(date) is its day; TRUNC(number [, places]) drops digits.
void trunc(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 1)) return;
    CalendarTime t;
    if (!isNumber(a[0]) && dateArgument(a[0], t)) {
        t.hour = t.minute = t.second = 0;
        resultText(ctx, dateTimeText(t));
        return;
    }
    const double places = a.size() > 1 && !isNull(a[1]) ? double(whole(a[1])) : 0.0;
    const double scale = std::pow(10.0, places);
    resultNumber(ctx, std::trunc(number(a[0]) * scale) / scale);
}

// A date of the stored layout as whole seconds of its Julian day count;
// false for a number or a text in no date layout.
bool dateSeconds(sqlite3_value* v, qint64& seconds)
{
    if (isNumber(v)) return false;
    const QByteArray bytes = utf8(v);
    CalendarTime t;
    if (!parseDateTimeText(bytes.constData(), int(bytes.size()), t)) return false;
    seconds = QDate(t.year, t.month, t.day).toJulianDay() * secondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    return true;
}

void resultDate(sqlite3_context* ctx, qint64 seconds)
{
    const QDate date = QDate::fromJulianDay(seconds / secondsPerDay);
    const int time = int(seconds % secondsPerDay);
    resultText(ctx, dateTimeText({date.year(), date.month(), date.day(), time / 3600, time / 60 % 60, time % 60}));
}

// A number of days as whole seconds, rounded to the nearest one, as an
// Oracle DATE holds no fraction of a second.
qint64 daySeconds(sqlite3_value* v)
{
    return std::llround(number(v) * double(secondsPerDay));
}

// VDB_DATE_PLUS(date, days): the date that many days later (the translator
// writes date + n and n + date so). A first argument that is no date is
// added as a number.
void datePlus(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 2)) return;
    qint64 seconds = 0;
    if (!dateSeconds(a[0], seconds)) {
        resultNumber(ctx, number(a[0]) + number(a[1]));
        return;
    }
    resultDate(ctx, seconds + daySeconds(a[1]));
}

// VDB_DATE_MINUS(date, x): the days from x to the date when x is a date,
// else the date x days earlier (date - x). A first argument that is no date
// is subtracted as a number.
void dateMinus(sqlite3_context* ctx, Args a)
{
    if (anyNull(ctx, a, 2)) return;
    qint64 seconds = 0;
    if (!dateSeconds(a[0], seconds)) {
        resultNumber(ctx, number(a[0]) - number(a[1]));
        return;
    }
    qint64 other = 0;
    if (dateSeconds(a[1], other)) {
        resultNumber(ctx, double(seconds - other) / double(secondsPerDay));
        return;
    }
    resultDate(ctx, seconds - daySeconds(a[1]));
}

void sysdate(sqlite3_context* ctx, Args)
{
    const qint64 offsetSeconds = qRound64(session(ctx).clockOffsetHours * 3600.0);
    const QDateTime now = QDateTime::currentDateTime().addSecs(offsetSeconds);
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// --- sequences --------------------------------------------------------------

void nextval(sqlite3_context* ctx, Args a)
{
    const QString name = text(a[0]);
    SessionState& s = session(ctx);
    if (!s.sequences) throw DatabaseError(QStringLiteral("ORA-02289: sequence does not exist"));
    const qint64 value = s.sequences->next(name);
    s.lastDrawn.insert(name, value);
    sqlite3_result_int64(ctx, value);
}

void currval(sqlite3_context* ctx, Args a)
{
    const QString name = text(a[0]);
    const auto found = session(ctx).lastDrawn.constFind(name);
    if (found == session(ctx).lastDrawn.constEnd())
        throw DatabaseError(
            QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(name));
    sqlite3_result_int64(ctx, *found);
}

// VDB_COMPARED_TEXT(column, text): the text a column is compared with, as
// Oracle converts it: a number when the column holds a number (ORA-01722
// when the text reads as none), else the text itself.
void comparedText(sqlite3_context* ctx, Args a)
{
    if (isNumber(a[0]) && !isNull(a[1])) {
        resultNumber(ctx, number(a[1]));
        return;
    }
    sqlite3_result_value(ctx, a[1]);
}

// --- registration -----------------------------------------------------------

using Body = void (*)(sqlite3_context*, Args);

// Runs a function body; an exception becomes the statement's error.
template <Body body> void call(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        body(ctx, Args(argv, size_t(argc)));
    } catch (const Exception& e) {
        const QByteArray message = e.message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

struct Definition {
    const char* name;
    int argCount; // -1: any
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool perSession; // reads the session (clock, sequences): never constant
};

const Definition definitions[] = {
    {"NVL", 2, call<nvl>, false},
    {"NVL2", 3, call<nvl2>, false},
    {"DECODE", -1, call<decode>, false},
    {"RPAD", 2, call<pad<true>>, false},
    {"RPAD", 3, call<pad<true>>, false},
    {"LPAD", 2, call<pad<false>>, false},
    {"LPAD", 3, call<pad<false>>, false},
    {"SUBSTR", 2, call<substr>, false},
    {"SUBSTR", 3, call<substr>, false},
    {"INSTR", 2, call<instr>, false},
    {"INSTR", 3, call<instr>, false},
    {"INSTR", 4, call<instr>, false},
    {"UPPER", 1, call<upper>, false},
    {"LOWER", 1, call<lower>, false},
    {"TRIM", 1, call<trim<true, true>>, false},
    {"LTRIM", 1, call<trim<true, false>>, false},
    {"LTRIM", 2, call<trim<true, false>>, false},
    {"RTRIM", 1, call<trim<false, true>>, false},
    {"RTRIM", 2, call<trim<false, true>>, false},
    {"REPLACE", 2, call<replace>, false},
    {"REPLACE", 3, call<replace>, false},
    {"CONCAT", 2, call<concat>, false},
    {"VDB_CONCAT", -1, call<concat>, false},
    {"LIKE", 2, call<like>, false},
    {"LIKE", 3, call<like>, false},
    {"MOD", 2, call<mod>, false},
    {"TO_NUMBER", 1, call<toNumber>, false},
    {"VDB_DIVISOR", 1, call<divisor>, false},
    {"GREATEST", -1, call<extreme<true>>, false},
    {"LEAST", -1, call<extreme<false>>, false},
    {"TO_DATE", 1, call<toDate>, false},
    {"TO_DATE", 2, call<toDate>, false},
    {"TO_CHAR", 1, call<toChar>, false},
    {"TO_CHAR", 2, call<toChar>, false},
    {"TRUNC", 1, call<trunc>, false},
    {"TRUNC", 2, call<trunc>, false},
    {"VDB_COMPARED_TEXT", 2, call<comparedText>, false},
    {"VDB_DATE_PLUS", 2, call<datePlus>, false},
    {"VDB_DATE_MINUS", 2, call<dateMinus>, false},
    {"VDB_SYSDATE", 0, call<sysdate>, true},
    {"VDB_NEXTVAL", 1, call<nextval>, true},
    {"VDB_CURRVAL", 1, call<currval>, true},
};

void releaseSession(void* p)
{
    delete static_cast<std::shared_ptr<SessionState>*>(p);
}

} // namespace

void registerFunctions(sqlite3* db, std::shared_ptr<SessionState> state)
{
    for (const Definition& d : definitions) {
        // Per-session functions hold their own reference to the state, so a
        // cursor that outlives its connection still finds it.
        void* userData = d.perSession ? new std::shared_ptr<SessionState>(state) : nullptr;
        const int flags = SQLITE_UTF8 | (d.perSession ? 0 : SQLITE_DETERMINISTIC);
        const int rc = sqlite3_create_function_v2(db, d.name, d.argCount, flags, userData, d.function, nullptr, nullptr,
            d.perSession ? releaseSession : nullptr);
        if (rc != SQLITE_OK) throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace vdb::sqlite
