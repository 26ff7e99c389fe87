#pragma once

#include <QString>

class QLocale;

namespace vdb {

// How dates and numbers turn into text and back. A dataset uses the settings
// of its database component, so a module sets its own without touching the
// host's.
struct FormatSettings {
    // Pattern letters: dd, mm, yyyy (also d, m, yy); time is always hh:nn:ss.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QChar dateSeparator = u'/';
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QChar timeSeparator = u':';

    // The process's formats, the host's own: at first those of the process's
    // regional settings (QLocale's default, on Linux the locale of the
    // environment: pt_BR.UTF-8 writes 4,25 and 1.000), and a host may set
    // its own before it opens anything. Database components start from them;
    // a module that has formats of its own sets them on its components.
    static const FormatSettings& defaults();
    static void setDefaults(const FormatSettings& settings);
    // The number separators of `locale`, the rest as the built-in formats.
    static FormatSettings fromLocale(const QLocale& locale);

    // Date part alone when the time is 00:00:00, else date and time.
    QString formatDateTime(double days) const;
    QString formatDate(double days) const;
    // Reads a date (optionally followed by a time) in shortDateFormat;
    // returns false when the text is no valid date.
    bool parseDateTime(const QString& text, double& days) const;
    // Reads a date written exactly in shortDateFormat: a day and a month of
    // one or two digits, a year of as many digits as the pattern has letters
    // (yyyy: four), the separators where the pattern has them, nothing else
    // (no time).
    bool parseDateExactly(const QString& text, double& days) const;
    // Reads a number written with decimalSeparator (a '.' too), without
    // thousands separators; false for anything else.
    bool parseFloat(const QString& text, double& value) const;

    // A date-time written with a pattern of d, dd, m, mm, yy, yyyy, h, hh,
    // n, nn (minutes; m right after an hour is minutes too), s, ss, zzz;
    // '/' and ':' stand for the separators above, text in quotes is literal.
    QString formatDateTimeAs(const QString& pattern, double days) const;
    // A float written with a display pattern: sections positive;negative;zero,
    // 0 a digit always shown, # a digit shown when significant, the first '.'
    // the decimal point, a ',' before it asks for thousands separators, other
    // characters (and quoted text) literal, e.g. ",0.00", "#,##0.00;-#,##0.00",
    // "Total:,0". Rounds half away from zero on the decimal digits.
    QString formatFloat(const QString& pattern, double v) const;
};

// Conversions between the platform's date-time and calendar values.
double encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
void decodeDateTime(double days, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec);

} // namespace vdb
