#pragma once

// Statements that a screen filters or re-sorts are held as a list of lines:
// the base SELECT, then the WHERE marker line after which the filter part
// stands, then the ORDER BY marker line after which the ordering stands, to
// the end. The markers are SQL comments, so the database ignores them; code
// that searches, filters or sorts finds them by scanning the lines and
// replaces only its own part.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

inline constexpr QLatin1StringView WhereMarker{"/* Clausula WHERE */"};
inline constexpr QLatin1StringView OrderByMarker{"/* Clausula ORDER BY */"};

// The index of the last line that contains `marker`; 0 when none does (as
// the first line, which is never a marker).
int MarkerPosition(const QStringList& lines, QLatin1StringView marker);

// A name as an SQL identifier: in double quotes, a double quote inside it
// doubled, so that no name can end the identifier early.
QString QuotedName(const QString& name);

// A text as an SQL string literal: in single quotes, each single quote inside
// it doubled, so that the text can never leave its literal.
QString QuotedString(const QString& text);

// Removes leading and trailing blanks and control characters.
QString TrimBlanks(const QString& text);

// Puts `conditionLine` in place of the filter part: whatever stands from the
// WHERE marker up to the ORDER BY marker goes, then the WHERE marker and the
// condition line are put back at the WHERE marker's place.
void ReplaceCondition(QStringList& lines, const QString& conditionLine);

// Puts `orderLine` in place of the ordering part: every line from the ORDER
// BY marker to the end goes (none when there is no marker), then the marker
// and the order line are added.
void ReplaceOrder(QStringList& lines, const QString& orderLine);

// "ORDER BY " and the quoted name of the column.
QString OrderByLine(const QString& fieldName);
