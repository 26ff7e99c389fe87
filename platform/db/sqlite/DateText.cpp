/*
 * Converts dates between the stored text, calendar fields and day counts, and reads and writes
 * them by Oracle formats. CalendarTime is the middle form: text becomes fields and then days, and
 * days become fields and then text. parseOracleDate and formatOracleDate both walk the items made
 * by parseDateFormat, so they accept the same formats. Reading the stored layout reports bad input
 * by returning false, while the Oracle side throws. The only outside state is the current date,
 * which fills in missing years, months and centuries.
 */
#include "DateText.h"

#include "../Errors.h"
#include "../FormatSettings.h"

#include <QDate>
#include <cmath>
#include <utility>
#include <vector>

namespace vdb::sqlite {

namespace {

// Reads exactly `count` ASCII digits, without a bounds check, so the caller must know that many
// bytes are there. On failure `value` holds the digits read so far.
bool digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// --- Oracle date formats ----------------------------------------------------

enum class DatePart { Year4, Year2, RoundYear2, Month, Day, Hour24, Hour12, Minute, Second };

// `part` counts only when `literal` is false; a literal item holds one character of the format.
struct FormatItem {
    bool literal = false;
    DatePart part = DatePart::Day;
    QString text; // literal text
};

// Splits an Oracle date format ('DD-MM-YYYY HH24:MI:SS') into its parts.
std::vector<FormatItem> parseDateFormat(const QString& format)
{
    // Tried in order, so longer names must stand before their own beginnings: with YY first,
    // 'YYYY' would give two 2-digit years, and with HH first, 'HH24' would leave '24'
    // unrecognized.
    static const std::pair<const char*, DatePart> names[]
        = {{"YYYY", DatePart::Year4}, {"RRRR", DatePart::Year4}, {"HH24", DatePart::Hour24}, {"HH12", DatePart::Hour12},
            {"YY", DatePart::Year2}, {"RR", DatePart::RoundYear2}, {"MM", DatePart::Month}, {"DD", DatePart::Day},
            {"HH", DatePart::Hour12}, {"MI", DatePart::Minute}, {"SS", DatePart::Second}};
    std::vector<FormatItem> items;
    const QString upper = format.toUpper();
    for (qsizetype i = 0; i < upper.size();) {
        bool found = false;
        for (const auto& [name, part] : names) {
            const QLatin1String n(name);
            if (QStringView(upper).mid(i).startsWith(n)) {
                items.push_back({false, part, {}});
                i += n.size();
                found = true;
                break;
            }
        }
        if (found) continue;
        // A letter or digit that starts no known name is an error, not a literal: 'MON' fails at
        // its M.
        if (upper[i].isLetterOrNumber()) throw DatabaseError(QStringLiteral("ORA-01821: date format not recognized"));
        items.push_back({true, DatePart::Day, QString(format[i])});
        ++i;
    }
    return items;
}

// The most digits a part may take, not the number it needs. This lets 'DDMMYYYY' split '31012024'
// into 31, 01 and 2024 without separators.
int partWidth(DatePart part)
{
    return part == DatePart::Year4 ? 4 : 2;
}

// The order picks the message: day 32 fails the plain range check, while 31 April passes it and is
// refused by QDate as not valid for its month. Time fields need only an upper limit, as they are
// read from digits without a sign.
void checkCalendar(const CalendarTime& t)
{
    if (t.year == 0 || t.year > 9999)
        throw DatabaseError(QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    if (t.month < 1 || t.month > 12) throw DatabaseError(QStringLiteral("ORA-01843: not a valid month"));
    if (t.day < 1 || t.day > 31)
        throw DatabaseError(QStringLiteral("ORA-01847: day of month must be between 1 and last day of month"));
    if (!QDate::isValid(t.year, t.month, t.day))
        throw DatabaseError(QStringLiteral("ORA-01839: date not valid for month specified"));
    if (t.hour > 23) throw DatabaseError(QStringLiteral("ORA-01850: hour must be between 0 and 23"));
    if (t.minute > 59) throw DatabaseError(QStringLiteral("ORA-01851: minutes must be between 0 and 59"));
    if (t.second > 59) throw DatabaseError(QStringLiteral("ORA-01852: seconds must be between 0 and 59"));
}

void setPart(CalendarTime& t, DatePart part, int value, int digits)
{
    // Integer division drops the last two digits: 2024 / 100 * 100 is 2000.
    const int century = QDate::currentDate().year() / 100 * 100;
    switch (part) {
    case DatePart::Year4:
        // One or two digits are completed with the current century, so '24' under YYYY gives 2024
        // in this century; '2024' is taken whole.
        t.year = digits <= 2 ? century + value : value;
        break;
    case DatePart::Year2:
        t.year = century + value;
        break;
    case DatePart::RoundYear2:
        // The pivot is 50, whatever the current year: 49 gives 2049 and 50 gives 1950.
        t.year = digits <= 2 ? (value < 50 ? 2000 : 1900) + value : value;
        break;
    case DatePart::Month:
        t.month = value;
        break;
    case DatePart::Day:
        t.day = value;
        break;
    case DatePart::Hour24:
        t.hour = value;
        break;
    case DatePart::Hour12:
        if (value < 1 || value > 12) throw DatabaseError(QStringLiteral("ORA-01849: hour must be between 1 and 12"));
        // Twelve becomes 0 and the other hours stay, so the result is a morning hour; the formats
        // have no mark for the afternoon.
        t.hour = value % 12;
        break;
    case DatePart::Minute:
        t.minute = value;
        break;
    case DatePart::Second:
        t.second = value;
        break;
    }
}

} // namespace

bool isValidCalendarTime(const CalendarTime& t)
{
    return QDate::isValid(t.year, t.month, t.day) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60
        && t.second >= 0 && t.second < 60;
}

QString dateTimeText(const CalendarTime& t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

CalendarTime calendarTime(double days)
{
    // Half a second added so that dropping the milliseconds rounds.
    CalendarTime t;
    int msec = 0;
    // The half second takes the sign of `days`, so the shift is away from zero on both sides of
    // day 0.
    decodeDateTime(days + (days >= 0 ? 0.5 : -0.5) / 86400.0, t.year, t.month, t.day, t.hour, t.minute, t.second, msec);
    return t;
}

QString dateTimeText(double days)
{
    return dateTimeText(calendarTime(days));
}

bool parseDateTimeText(const char* p, int length, CalendarTime& t)
{
    // The two accepted lengths, a date alone or a date with time, also bound every read below.
    if (length != 10 && length != 19) return false;
    if (!digits(p, 4, t.year) || p[4] != '-' || !digits(p + 5, 2, t.month) || p[7] != '-' || !digits(p + 8, 2, t.day))
        return false;
    // A date alone means midnight; the fields are cleared because the caller's `t` may hold an
    // earlier time.
    t.hour = t.minute = t.second = 0;
    if (length == 19
        && (p[10] != ' ' || !digits(p + 11, 2, t.hour) || p[13] != ':' || !digits(p + 14, 2, t.minute) || p[16] != ':'
            || !digits(p + 17, 2, t.second)))
        return false;
    return isValidCalendarTime(t);
}

bool parseDateTimeText(const char* text, int length, double& days)
{
    CalendarTime t;
    // `days` is left untouched when the text is refused.
    if (!parseDateTimeText(text, length, t)) return false;
    days = encodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return true;
}

// Reads a date the way Oracle's TO_DATE does: each punctuation of the
// format matches any punctuation of the text, and trailing parts may be
// left out.
CalendarTime parseOracleDate(const QString& value, const QString& format)
{
    CalendarTime t;
    // Year and month start from today and the day from 1, so '15' under 'DD/MM/YYYY' is the 15th
    // of the current month.
    t.year = QDate::currentDate().year();
    t.month = QDate::currentDate().month();
    qsizetype pos = 0;
    const QString input = value.trimmed();
    for (const FormatItem& item : parseDateFormat(format)) {
        if (pos >= input.size()) break;
        if (item.literal) {
            if (input[pos].isLetterOrNumber()) {
                // The text has no separator here. A blank in the format may be missing, so 'DD MM'
                // reads '3101', but 'DD/MM' does not. The character is left for the next item.
                if (!item.text[0].isSpace())
                    throw DatabaseError(QStringLiteral("ORA-01861: literal does not match format string"));
                continue;
            }
            ++pos;
            continue;
        }
        int digits = 0, number = 0;
        // Stops at the first non-digit, so '5/3/2024' fits 'DD/MM/YYYY' without leading zeros.
        while (pos < input.size() && digits < partWidth(item.part) && input[pos].isDigit()) {
            number = number * 10 + input[pos].digitValue();
            ++pos;
            ++digits;
        }
        if (digits == 0)
            throw DatabaseError(
                QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
        setPart(t, item.part, number, digits);
    }
    if (!input.mid(pos).trimmed().isEmpty())
        throw DatabaseError(
            QStringLiteral("ORA-01830: date format picture ends before converting entire input string"));
    // Checked once all parts are in, because the day may come before the month and year that
    // decide whether it exists: 29/02 needs the year.
    checkCalendar(t);
    return t;
}

QString formatOracleDate(const CalendarTime& t, const QString& format)
{
    QString out;
    for (const FormatItem& item : parseDateFormat(format)) {
        if (item.literal) {
            out += item.text;
            continue;
        }
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (item.part) {
        case DatePart::Year4:
            out += QStringLiteral("%1").arg(t.year, 4, 10, QLatin1Char('0'));
            break;
        case DatePart::Year2:
        case DatePart::RoundYear2:
            // Both two-digit years are written alike; the rounding of RR matters only in reading.
            out += two(t.year % 100);
            break;
        case DatePart::Month:
            out += two(t.month);
            break;
        case DatePart::Day:
            out += two(t.day);
            break;
        case DatePart::Hour24:
            out += two(t.hour);
            break;
        case DatePart::Hour12:
            // Midnight and noon are both written 12: hours 0 and 12 leave no remainder, and 13
            // gives 01.
            out += two(t.hour % 12 == 0 ? 12 : t.hour % 12);
            break;
        case DatePart::Minute:
            out += two(t.minute);
            break;
        case DatePart::Second:
            out += two(t.second);
            break;
        }
    }
    return out;
}

} // namespace vdb::sqlite
