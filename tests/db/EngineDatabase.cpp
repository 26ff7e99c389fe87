/*
 * Provides a separate database for each instance: a file in a temporary folder for SQLite, or a
 * newly created database on a PostgreSQL server. The environment is consulted for this choice at
 * construction; afterwards an empty or filled serverDatabase_ decides the driver, the connection
 * lines and the cleanup.
 */
#include "EngineDatabase.h"

#include "Driver.h"
#include "Errors.h"
#include "TDatabase.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

namespace dbtest {

namespace {

// Names no test database, because PostgreSQL cannot drop the database a session is connected to.
std::unique_ptr<vdb::Connection> openAdministration()
{
    return vdb::openConnection(QStringLiteral("POSTGRESQL"),
                               {QStringLiteral("SERVER NAME=") + qEnvironmentVariable("MIXCORTE_PG")});
}

} // namespace

// Any other value, or none, selects SQLite.
bool EngineDatabase::onServer()
{
    return qEnvironmentVariable("MIXCORTE_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

EngineDatabase::EngineDatabase(const QString& fileName)
{
    if (!onServer()) {
        if (!folder_.isValid()) throw vdb::Exception(QStringLiteral("Pasta temporária indisponível"));
        file_ = folder_.filePath(fileName);
        return;
    }
    static std::atomic<int> count{0};
    // The process id separates test programs running at once and the counter separates instances
    // within one: process 4711 creates vdb_t4711_1, then vdb_t4711_2.
    const QString name = QStringLiteral("vdb_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
    openAdministration()->execute(QStringLiteral("CREATE DATABASE ") + name, {});
    serverDatabase_ = name;
}

EngineDatabase::~EngineDatabase()
{
    if (serverDatabase_.isEmpty()) return;
    try {
        // FORCE ends sessions still connected, which would otherwise make the drop fail.
        openAdministration()->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase_), {});
    } catch (const vdb::Exception&) {
        // A database left behind goes with the throw-away server.
    }
}

QString EngineDatabase::driverName() const
{
    return serverDatabase_.isEmpty() ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
}

QStringList EngineDatabase::connectionLines() const
{
    return {QStringLiteral("SERVER NAME=")
            + (serverDatabase_.isEmpty() ? file_ : qEnvironmentVariable("MIXCORTE_PG") + QStringLiteral(" dbname=") + serverDatabase_)};
}

void EngineDatabase::connect(vdb::TDatabase& database, const QString& alias) const
{
    database.DriverName = driverName();
    database.Params = connectionLines();
    database.SetDatabaseName(alias);
}

} // namespace dbtest
