/*
 * Builds a throw-away database for each object, either an SQLite file in a temporary folder or a
 * new database on a PostgreSQL server, and points MIXCORTE_CONFIG at a file in that folder
 * meanwhile. The constructor redirects the configuration first, then creates the database, then
 * opens the component. The destructor and the constructor's failure path both close the component,
 * drop the server's objects and restore the variable, in that order. serverDatabase_ tells them
 * whether there is anything to drop.
 */
#include "ScratchDatabase.h"

#include "Config.h"
#include "Driver.h"
#include "Errors.h"
#include "PostgresDatabase.h"
#include "TDatabase.h"

#include <QCoreApplication>

#include <atomic>

namespace mixcorte::server {

namespace {

QString administrator()
{
    return qEnvironmentVariable("MIXCORTE_PG");
}

std::unique_ptr<vdb::Connection> openAdministration()
{
    return vdb::openConnection(QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + administrator()});
}

// What the host runs first on every connection.
void enableRole(vdb::Connection& connection)
{
    connection.execute(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + vdb::configRolePassword(), {});
}

} // namespace

bool ScratchDatabase::onServer()
{
    return qEnvironmentVariable("MIXCORTE_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

ScratchDatabase::ScratchDatabase(Content content, const QString& alias, Engine engine)
    : previousConfig_(qgetenv("MIXCORTE_CONFIG")), hadConfig_(qEnvironmentVariableIsSet("MIXCORTE_CONFIG"))
    , server_(engine == Engine::Server || (engine == Engine::Chosen && onServer()))
{
    if (!folder_.isValid()) throw vdb::Exception(QStringLiteral("Pasta temporária indisponível"));
    qputenv("MIXCORTE_CONFIG", folder_.filePath(QStringLiteral("mixcorte.conf")).toLocal8Bit());
    try {
        if (server_) {
            createOnServer(content);
        } else {
            path_ = folder_.filePath(QStringLiteral("mixcorte.db"));
            createDatabase(path_, content);
        }
        database_ = std::make_unique<vdb::TDatabase>();
        database_->SetDatabaseName(alias);
        database_->Params = params();
        // Must be assigned before Open, so that the component's first connection already has the
        // role enabled.
        if (server_) database_->AfterConnect = [](vdb::TDatabase* db) { enableRole(*db->connection()); };
        database_->Open();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the same three steps are repeated
        // here.
        database_.reset();
        dropFromServer();
        restoreConfig();
        throw;
    }
}

// A database and a login user of their own, named after the process and a
// count, so that tests running side by side never meet.
void ScratchDatabase::createOnServer(Content content)
{
    // A URI is refused because " dbname=..." is appended below, which only the "name=value" form
    // can take.
    if (administrator().isEmpty() || administrator().contains(QLatin1String("://")))
        throw vdb::Exception(QStringLiteral("MIXCORTE_PG must name the PostgreSQL server as a \"host=... dbname=...\" text"));
    static std::atomic<int> count{0};
    const QString name = QStringLiteral("mixcorte_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
    auto administration = openAdministration();
    administration->execute(QStringLiteral("CREATE DATABASE ") + name, {});
    // Recorded once the database exists: a failure in any later step still gets it dropped, an
    // earlier one leaves nothing to drop.
    serverDatabase_ = name;
    vdb::setConfigValue(QStringLiteral("USER_NAME"), name.toUpper());
    const QString server = administrator() + QStringLiteral(" dbname=") + name;
    createDatabase(server, content);
    vdb::openConnection(QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + server})
        ->execute(QStringLiteral("GRANT CREATE ON SCHEMA VORTA, VORTA_FIS, VORTA_VEN, VORTA_PCP TO VORTA_USER"), {});
    path_ = withoutLogon(server);
}

void ScratchDatabase::dropFromServer() const
{
    if (serverDatabase_.isEmpty()) return;
    try {
        // Connects through the administrator's text, as PostgreSQL does not drop the database a
        // session is in. FORCE ends sessions still open there; the role goes second, because a
        // role with privileges in an existing database cannot be dropped.
        auto administration = openAdministration();
        administration->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase_), {});
        administration->execute(QStringLiteral("DROP ROLE IF EXISTS ") + serverDatabase_, {});
    } catch (const vdb::Exception&) {
        // A database left behind goes with the throw-away server.
    }
}

ScratchDatabase::~ScratchDatabase()
{
    database_.reset();
    dropFromServer();
    restoreConfig();
}

void ScratchDatabase::restoreConfig() const
{
    // qgetenv gives an empty array for both an unset and an empty variable; hadConfig_ tells them
    // apart.
    if (hadConfig_)
        qputenv("MIXCORTE_CONFIG", previousConfig_);
    else
        qunsetenv("MIXCORTE_CONFIG");
}

QStringList ScratchDatabase::params() const
{
    return connectionParams(path_);
}

std::unique_ptr<vdb::Connection> ScratchDatabase::openSession(const QStringList& extraParams) const
{
    if (!server_) return vdb::openConnection(QStringLiteral("SQLITE"), params() + extraParams);
    // The AfterConnect hook belongs to the component, so a separate session has to enable the role
    // itself.
    auto session = vdb::openConnection(QStringLiteral("ORACLE"), params() + extraParams);
    enableRole(*session);
    return session;
}

} // namespace mixcorte::server
