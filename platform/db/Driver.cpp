#include "Driver.h"

#include "Errors.h"

#include <QHash>
#include <QRegularExpression>

namespace vdb {

namespace {

// Built on first use, so drivers that register from static initialisers of
// other files always find it.
QHash<QString, DriverFactory>& drivers()
{
    static QHash<QString, DriverFactory> registry;
    return registry;
}

} // namespace

void registerDriver(const QString& driverName, DriverFactory factory)
{
    drivers().insert(driverName.trimmed().toUpper(), std::move(factory));
}

std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params)
{
    const auto found = drivers().constFind(driverName.trimmed().toUpper());
    if (found == drivers().constEnd())
        throw DatabaseError(QStringLiteral("Unknown database driver '%1'").arg(driverName));
    return found.value()(params);
}

QString paramValue(const QStringList& params, const QString& name)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    const QString wanted = name.trimmed();
    for (const QString& entry : params) {
        // An entry may itself hold several lines (a host passes one text).
        for (const QString& line : entry.split(lineBreak, Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            if (line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
        }
    }
    return {};
}

} // namespace vdb
