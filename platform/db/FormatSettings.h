#pragma once

#include <QString>

namespace vdb {

// How dates and numbers turn into text and back. A dataset uses the settings
// of its database component, so a module sets its own without touching the
// host's.
struct FormatSettings {
    // Pattern letters: dd, mm, yyyy (also d, m, yy); time is always hh:nn:ss.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QChar dateSeparator = u'/';
    QChar decimalSeparator = u'.';

    static const FormatSettings& defaults();

    // Date part alone when the time is 00:00:00, else date and time.
    QString formatDateTime(double days) const;
    QString formatDate(double days) const;
    // Reads a date (optionally followed by a time) in shortDateFormat;
    // returns false when the text is no valid date.
    bool parseDateTime(const QString& text, double& days) const;
};

// Conversions between the platform's date-time and calendar values.
double encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
void decodeDateTime(double days, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec);

} // namespace vdb
