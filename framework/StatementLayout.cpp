#include "StatementLayout.h"

int MarkerPosition(const QStringList& lines, QLatin1StringView marker)
{
    // Scanning from the end lets the statement's own markers win over the same text nested in the
    // base SELECT.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(marker))
            return static_cast<int>(i);
    return 0;
}

QString QuotedName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString QuotedString(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

void ReplaceCondition(QStringList& lines, const QString& conditionLine)
{
    const int where = MarkerPosition(lines, WhereMarker);
    const int orderBy = MarkerPosition(lines, OrderByMarker);
    if (orderBy > where)
        lines.remove(where, orderBy - where);
    lines.insert(where, WhereMarker.toString());
    lines.insert(where + 1, conditionLine);
}

void ReplaceOrder(QStringList& lines, const QString& orderLine)
{
    const int orderBy = MarkerPosition(lines, OrderByMarker);
    // Cutting at 0 would delete the base SELECT.
    if (orderBy > 0)
        lines.remove(orderBy, lines.size() - orderBy);
    lines.append(OrderByMarker.toString());
    lines.append(orderLine);
}

QString OrderByLine(const QString& fieldName)
{
    return QStringLiteral("ORDER BY ") + QuotedName(fieldName);
}
