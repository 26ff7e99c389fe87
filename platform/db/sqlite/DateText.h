#pragma once

#include <QByteArray>
#include <QString>

namespace vdb::sqlite {

// Dates are stored as text in one layout, 'YYYY-MM-DD HH:MM:SS', so that
// they sort and compare as text. These convert between that layout, calendar
// fields and the platform's date-time (days since 30 December 1899).

struct CalendarTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

QString dateTimeText(const CalendarTime& t);
QString dateTimeText(double days); // rounded to the second
CalendarTime calendarTime(double days);

// Reads 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD' (UTF-8 bytes); false when the
// text is not in the layout or names no real date.
bool parseDateTimeText(const char* text, int length, CalendarTime& t);
bool parseDateTimeText(const char* text, int length, double& days);

bool isValidCalendarTime(const CalendarTime& t);

// Oracle date formats ('DD/MM/YYYY HH24:MI:SS': YYYY, RRRR, YY, RR, MM, DD,
// HH24, HH12, HH, MI, SS and punctuation).
// Reads a date the way TO_DATE does: each punctuation of the format matches
// any punctuation of the text, and trailing parts may be left out (the year
// and month then default to the current ones). Raises DatabaseError with
// Oracle's message (ORA-01821, ORA-01861, ORA-01830, ORA-0184x, ...).
CalendarTime parseOracleDate(const QString& value, const QString& format);
// Writes a date the way TO_CHAR does.
QString formatOracleDate(const CalendarTime& t, const QString& format);

} // namespace vdb::sqlite
