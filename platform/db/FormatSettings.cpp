/*
 * Turns date-times (a double counting days, the time of day as its fraction) and floats into text
 * and back, using the separators and short date pattern of a FormatSettings. Dates pass through
 * encodeDateTime and decodeDateTime, and both date parsers check the calendar date before they
 * encode it. Floats are rounded on their decimal text by roundedDigits, which serves formatFloat
 * and roundedScaled alike. The parsers answer bad text with false, while roundedScaled raises
 * ConversionError. The shared state that can change is the process-wide settings behind defaults
 * and setDefaults.
 */
#include "FormatSettings.h"

#include "DecimalRounding.h"
#include "Errors.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace vdb {

namespace {

constexpr double msPerDay = 86400000.0;

// Day 0 of the date-time count is 30 December 1899, so 1 January 1900 is day 2.
qint64 julianDayOfZero()
{
    static const qint64 day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

DateParts decode(double days)
{
    DateParts p;
    decodeDateTime(days, p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
    return p;
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Length of the run of `letter` (either case) starting at `i`.
int runLength(const QString& pattern, int i, QChar letter)
{
    int n = 0;
    while (i + n < pattern.size() && pattern[i + n].toLower() == letter) ++n;
    return n;
}

// Expands two-digit years the way the platform does: within fifty years
// before the current year, else the century after.
int expandYear(int year, int digits)
{
    // The number of digits written decides, not the value: 24 is expanded, 0024 stays year 24.
    if (digits > 2) return year;
    // With 2025 as the current year the window starts at 1975: 80 becomes 1980 and stays, while 30
    // becomes 1930, falls before the window and moves on to 2030.
    const int window = QDate::currentDate().year() - 50;
    int full = year + window / 100 * 100;
    if (full < window) full += 100;
    return full;
}

// Reads an unsigned number at `i`; returns the digit count (0 when none).
int readNumber(const QString& text, int& i, int& value)
{
    int digits = 0;
    value = 0;
    // Nine digits at most keep the value within an int; a tenth stays in the text, where the
    // caller expects a separator or the end.
    while (i < text.size() && text[i].isDigit() && digits < 9) {
        value = value * 10 + text[i].digitValue();
        ++i;
        ++digits;
    }
    return digits;
}

bool isDateSeparator(QChar c, QChar configured)
{
    return c == configured || c == u'/' || c == u'-' || c == u'.';
}

// Order of day, month and year in the short date format, e.g. "dmy".
QString dateOrder(const QString& shortDateFormat)
{
    QString order;
    for (QChar c : shortDateFormat) {
        const QChar l = c.toLower();
        if ((l == u'd' || l == u'm' || l == u'y') && !order.contains(l)) order += l;
    }
    // The fallback guarantees all three letters, so parseDateTime can use their positions as
    // indexes without meeting a -1.
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

// Needs hours and minutes; seconds are optional, and milliseconds can follow only seconds. On
// success i stands behind the last character read, and the caller must check that nothing else
// follows.
bool parseTime(const QString& text, int& i, QChar separator, DateParts& p)
{
    const auto isSep = [&](int at) { return at < text.size() && (text[at] == separator || text[at] == u':'); };
    if (readNumber(text, i, p.hour) == 0 || !isSep(i)) return false;
    ++i;
    if (readNumber(text, i, p.minute) == 0) return false;
    if (isSep(i)) {
        ++i;
        if (readNumber(text, i, p.second) == 0) return false;
        if (i < text.size() && text[i] == u'.') {
            ++i;
            if (readNumber(text, i, p.msec) == 0) return false;
        }
    }
    return p.hour < 24 && p.minute < 60 && p.second < 60 && p.msec < 1000;
}

// --- float patterns --------------------------------------------------------

struct FloatSection {
    QString prefix, suffix;
    int minIntegerDigits = 0;
    // For 0.0# these become 1 and 2: the first decimal is always shown, the second only when it is
    // not zero.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

// Splits a pattern into sections at ';' outside quotes.
QStringList floatSections(const QString& pattern)
{
    // Starting with one empty section makes sections[0] exist even for an empty pattern. Quotes
    // stay in the text because parseFloatSection needs them to tell literals from placeholders.
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            sections.last() += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            sections.last() += c;
        } else if (c == u';') {
            sections << QString();
        } else {
            sections.last() += c;
        }
    }
    return sections;
}

// Traced for #,##0.00: the comma sets thousands, the single 0 before the point asks for one
// integer digit, and the two after it set both decimal counts to 2. A # before the point adds no
// minimum.
FloatSection parseFloatSection(const QString& section)
{
    FloatSection s;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else (s.hasDigits ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            // Text followed by another placeholder was not the suffix after all, so it is dropped;
            // only what follows the last placeholder remains.
            s.suffix.clear();
            if (afterPoint) {
                ++s.maxDecimals;
                // The last 0 sets the minimum, so 0.#0 always shows both decimals.
                if (c == u'0') s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.hasDigits = true;
            s.suffix.clear();
        } else if (c == u',' && !afterPoint) {
            s.thousands = true;
            s.hasDigits = true;
            s.suffix.clear();
        } else {
            (s.hasDigits ? s.suffix : s.prefix) += c;
        }
    }
    return s;
}

// Decimal digits of |v| rounded half away from zero to `decimals` places,
// from the shortest exact text of the float (so 1.005 gives 1.01).
void roundedDigits(double v, int decimals, QString& integerPart, QString& fraction)
{
    // Room for every finite double in fixed notation: the largest has 309 integer digits, and the
    // smallest need fewer than 350 characters.
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::fixed).ptr;
    const QString text = QString::fromLatin1(buffer, int(end - buffer));
    const qsizetype point = text.indexOf(u'.');
    QString digits = point < 0 ? text : text.left(point) + text.mid(point + 1);
    int intLength = int(point < 0 ? text.size() : point);
    QString frac = point < 0 ? QString() : text.mid(point + 1);

    // For 1.005 and two decimals, digits is 1005 and frac is 005, whose third digit rounds up; the
    // kept 100 becomes 101, which splits into 1 and 01.
    const int keep = intLength + decimals;
    bool roundUp = frac.size() > decimals && frac[decimals] >= u'5';
    // The added zeros make up for a short fraction: 2.5 with two decimals becomes 250.
    digits = (digits + QString(decimals, u'0')).left(keep);
    for (int i = keep - 1; roundUp && i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            roundUp = false;
        }
    }
    // The carry ran through all the digits: 9.995 to two decimals has left 000, which becomes 1000
    // with two integer digits, so 10 and 00.
    if (roundUp) {
        digits.prepend(u'1');
        ++intLength;
    }
    integerPart = digits.left(intLength);
    fraction = digits.mid(intLength);
    while (integerPart.size() > 1 && integerPart.startsWith(u'0')) integerPart.remove(0, 1);
    // A zero integer part is returned empty so that the pattern decides about the leading 0: 0.5
    // prints as .5 with #.## and as 0.5 with 0.##.
    if (integerPart == QLatin1String("0")) integerPart.clear();
}

// A separator goes before a digit when the digits from there to the end are a multiple of three:
// 1234567 gets one before the 2 and one before the 5.
QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

namespace {

FormatSettings& processDefaults()
{
    // Built on the first call; a later change of QLocale's default no longer reaches these
    // settings.
    static FormatSettings settings = FormatSettings::fromLocale(QLocale());
    return settings;
}

// The one character of a locale's separator; `fallback` when it has more.
QChar singleCharacter(const QString& separator, QChar fallback)
{
    return separator.size() == 1 ? separator.front() : fallback;
}

} // namespace

const FormatSettings& FormatSettings::defaults()
{
    return processDefaults();
}

void FormatSettings::setDefaults(const FormatSettings& settings)
{
    // Assigned in place, so a reference obtained earlier from defaults() shows the new settings.
    processDefaults() = settings;
}

FormatSettings FormatSettings::fromLocale(const QLocale& locale)
{
    FormatSettings settings;
    settings.decimalSeparator = singleCharacter(locale.decimalPoint(), settings.decimalSeparator);
    settings.thousandSeparator = singleCharacter(locale.groupSeparator(), settings.thousandSeparator);
    return settings;
}

double encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double date = double(QDate(year, month, day).toJulianDay() - julianDayOfZero());
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / msPerDay;
    // Before day 0 the time is subtracted, so the size of the fraction still counts forward from
    // midnight: 29 December 1899 at 06:00 is day -1 and becomes -1.25.
    return date >= 0 ? date + time : date - time;
}

void decodeDateTime(double days, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec)
{
    double whole = std::trunc(days);
    // The absolute value undoes the subtraction made for negative dates, so -1.25 gives day -1 and
    // 06:00. Rounding to whole milliseconds absorbs the binary error of the fraction.
    qint64 ms = qint64(std::llround(std::fabs(days - whole) * msPerDay));
    // Rounding can fill the whole day, which must become midnight of the next one rather than hour
    // 24: 1.9999999999 decodes as day 2, 00:00.
    if (ms >= qint64(msPerDay)) {
        ms -= qint64(msPerDay);
        whole += 1;
    }
    const QDate date = QDate::fromJulianDay(julianDayOfZero() + qint64(whole));
    year = date.year();
    month = date.month();
    day = date.day();
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

QString FormatSettings::formatDate(double days) const
{
    // Truncating toward zero keeps the day for negative values too: -1.25 becomes -1, the same
    // date.
    return formatDateTimeAs(shortDateFormat, std::trunc(days));
}

QString FormatSettings::formatDateTime(double days) const
{
    const DateParts p = decode(days);
    const QString date = formatDateTimeAs(shortDateFormat, days);
    // Milliseconds do not count here: half a second past midnight still prints the date alone.
    if (p.hour == 0 && p.minute == 0 && p.second == 0) return date;
    return date + u' ' + formatDateTimeAs(QStringLiteral("hh:nn:ss"), days);
}

QString FormatSettings::formatDateTimeAs(const QString& pattern, double days) const
{
    const DateParts p = decode(days);
    QString out;
    // Set by an hour and kept through separators and minutes, this tells minutes from months: in
    // hh:mm:ss dd/mm the first mm prints minutes, ss clears the flag, and the last mm prints the
    // month.
    bool afterHour = false;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            // An unclosed quote makes the rest of the pattern literal.
            const qsizetype stop = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, stop - i - 1);
            i = int(stop) + 1;
            continue;
        }
        if (c == u'/') { out += dateSeparator; ++i; continue; }
        if (c == u':') { out += timeSeparator; ++i; continue; }
        const int n = runLength(pattern, i, l);
        if (l == u'd') {
            out += n >= 2 ? padded(p.day, 2) : QString::number(p.day);
        } else if (l == u'm' && !afterHour) {
            out += n >= 2 ? padded(p.month, 2) : QString::number(p.month);
        } else if (l == u'y') {
            out += n <= 2 ? padded(p.year % 100, 2) : padded(p.year, 4);
        } else if (l == u'h') {
            out += n >= 2 ? padded(p.hour, 2) : QString::number(p.hour);
        } else if (l == u'n' || l == u'm') {
            out += n >= 2 ? padded(p.minute, 2) : QString::number(p.minute);
        } else if (l == u's') {
            out += n >= 2 ? padded(p.second, 2) : QString::number(p.second);
        } else if (l == u'z') {
            out += n >= 3 ? padded(p.msec, 3) : QString::number(p.msec);
        } else {
            out += pattern.mid(i, n > 0 ? n : 1);
            i += n > 0 ? n : 1;
            continue;
        }
        afterHour = l == u'h' || (afterHour && (l == u'n' || l == u'm'));
        i += n;
    }
    return out;
}

bool FormatSettings::parseDateTime(const QString& input, double& days) const
{
    const QString text = input.trimmed();
    const QString order = dateOrder(shortDateFormat);
    int values[3] = {0, 0, 0};
    int yearDigits = 0;
    int i = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i >= text.size() || !isDateSeparator(text[i], dateSeparator)) return false;
            ++i;
        }
        const int digits = readNumber(text, i, values[part]);
        if (digits == 0) return false;
        if (order[part] == u'y') yearDigits = digits;
    }
    DateParts p;
    p.day = values[order.indexOf(u'd')];
    p.month = values[order.indexOf(u'm')];
    p.year = expandYear(values[order.indexOf(u'y')], yearDigits);
    if (i < text.size()) {
        // The text was trimmed, so a space here means that a time must follow.
        if (!text[i].isSpace()) return false;
        while (i < text.size() && text[i].isSpace()) ++i;
        if (!parseTime(text, i, timeSeparator, p) || i != text.size()) return false;
    }
    // Day and month limits are checked only here, so 31/02 gets this far and fails; days is left
    // untouched on every failure.
    if (!QDate::isValid(p.year, p.month, p.day)) return false;
    days = encodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
    return true;
}

bool FormatSettings::parseDateExactly(const QString& text, double& days) const
{
    int values[3] = {0, 0, 0};   // day, month, year
    int i = 0;
    for (int at = 0; at < shortDateFormat.size();) {
        const QChar letter = shortDateFormat[at].toLower();
        const int index = letter == u'd' ? 0 : letter == u'm' ? 1 : letter == u'y' ? 2 : -1;
        if (index < 0) {
            const QChar wanted = shortDateFormat[at] == u'/' ? dateSeparator : shortDateFormat[at];
            if (i >= text.size() || text[i] != wanted) return false;
            ++i;
            ++at;
            continue;
        }
        const int letters = runLength(shortDateFormat, at, letter);
        // With dd/mm/yyyy, 5/3/2024 passes but 5/3/24 does not, since the year needs all four
        // digits.
        const int fewest = index == 2 ? letters : 1;
        // The upper limit lets d accept 12, and splits 05032024 under ddmmyyyy into 05, 03 and
        // 2024.
        const int most = std::max(letters, 2);
        int digits = 0;
        while (i < text.size() && digits < most && text[i] >= u'0' && text[i] <= u'9') {
            values[index] = values[index] * 10 + text[i].digitValue();
            ++i;
            ++digits;
        }
        if (digits < fewest) return false;
        if (index == 2) values[2] = expandYear(values[2], digits);
        at += letters;
    }
    // A part that the pattern lacks is still 0 here, which no valid date has, so such a pattern
    // matches nothing.
    if (i != text.size() || !QDate::isValid(values[2], values[1], values[0])) return false;
    days = encodeDateTime(values[2], values[1], values[0]);
    return true;
}

// Use value only when the result is true: for 12x, from_chars has already stored 12 before the
// leftover x makes this return false.
bool FormatSettings::parseFloat(const QString& input, double& value) const
{
    QByteArray text = input.trimmed().toLatin1();
    if (decimalSeparator != u'.' && input.count(decimalSeparator) > 0) {
        // With a comma as decimal separator, 4,25 and 4.25 both read as 4.25, but 1.234,5 mixes
        // the two and is refused.
        if (input.contains(u'.')) return false;
        text = input.trimmed().replace(decimalSeparator, u'.').toLatin1();
    }
    if (text.isEmpty() || text.contains(' ')) return false;
    const char* first = text.constData();
    const char* last = first + text.size();
    // std::from_chars accepts a leading minus but no plus.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The finite check is needed because from_chars also reads the words inf and nan.
    return ec == std::errc() && end == last && std::isfinite(value);
}

// Joins the rounded digit strings into one integer: 12.345 with two decimals gives 12 and 35, so
// 1235.
qint64 roundedScaled(double v, int decimals)
{
    if (!std::isfinite(v)) throw ConversionError(QStringLiteral("%1 is no finite number").arg(v));
    QString integerPart, fraction;
    roundedDigits(v, decimals, integerPart, fraction);
    bool ok = false;
    const qint64 magnitude = (integerPart + fraction).toLongLong(&ok);
    // Zero without decimals leaves both strings empty; toLongLong rejects that, yet the magnitude
    // 0 is right.
    if (!ok && !(integerPart + fraction).isEmpty())
        throw ConversionError(QStringLiteral("%1 is too large to count in units of 1E-%2").arg(v).arg(decimals));
    return v < 0 ? -magnitude : magnitude;
}

QString FormatSettings::formatFloat(const QString& pattern, double v) const
{
    const QStringList sections = floatSections(pattern);
    const FloatSection first = parseFloatSection(sections[0]);
    QString integerPart, fraction;
    roundedDigits(v, first.maxDecimals, integerPart, fraction);
    // Zero is judged after rounding, so -0.004 with 0.00 prints 0.00 and no minus.
    const bool zero = integerPart.isEmpty() && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });

    FloatSection s = first;
    bool minus = false;
    if (zero && sections.size() >= 3 && !sections[2].isEmpty()) {
        s = parseFloatSection(sections[2]);
    } else if (!zero && v < 0) {
        // A negative section brings its own sign: -1234.5 with #,##0.00;-#,##0.00 takes the dash
        // from the prefix and prints -1,234.50.
        if (sections.size() >= 2 && !sections[1].isEmpty()) s = parseFloatSection(sections[1]);
        else minus = true;
    }
    // A section of text alone replaces the number: 0 with 0.00;;none prints none.
    if (!s.hasDigits) return s.prefix;
    // The digits so far were rounded for the first section, so another decimal count needs them
    // rounded afresh from v.
    if (s.maxDecimals != first.maxDecimals) roundedDigits(v, s.maxDecimals, integerPart, fraction);

    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0')) fraction.chop(1);
    while (integerPart.size() < s.minIntegerDigits) integerPart.prepend(u'0');
    // Grouping follows the padding, so added zeros are grouped too: 12 with ,0000 prints 0,012.
    QString number = s.thousands ? groupThousands(integerPart, thousandSeparator) : integerPart;
    if (!fraction.isEmpty()) number += decimalSeparator + fraction;
    // A zero under # placeholders has no digits left, and this keeps it visible.
    if (number.isEmpty()) number = QStringLiteral("0");
    return (minus ? QStringLiteral("-") : QString()) + s.prefix + number + s.suffix;
}

} // namespace vdb
