#include "DateText.h"

#include "../FormatSettings.h"

#include <QDate>
#include <cmath>

namespace vdb::sqlite {

namespace {

bool digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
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
    decodeDateTime(days + (days >= 0 ? 0.5 : -0.5) / 86400.0, t.year, t.month, t.day, t.hour, t.minute, t.second, msec);
    return t;
}

QString dateTimeText(double days)
{
    return dateTimeText(calendarTime(days));
}

bool parseDateTimeText(const char* p, int length, CalendarTime& t)
{
    if (length != 10 && length != 19) return false;
    if (!digits(p, 4, t.year) || p[4] != '-' || !digits(p + 5, 2, t.month) || p[7] != '-' || !digits(p + 8, 2, t.day))
        return false;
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
    if (!parseDateTimeText(text, length, t)) return false;
    days = encodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return true;
}

} // namespace vdb::sqlite
