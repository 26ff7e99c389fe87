/*
 * Opens one database connection, prepares it and writes the module's parameter rows through it.
 * The constructor either ends with an open handle or throws, so the other methods can count on
 * one. The destructor closes the handle, so whatever borrowed it through handle() must be finished
 * by then.
 */
#include "HostSession.h"

#include "Config.h"
#include "DemoDatabase.h"
#include "PostgresDatabase.h"
#include "Driver.h"
#include "Errors.h"
#include "TDatabase.h"

#include <QFileInfo>
#include <stdexcept>

namespace {

// Finds the connection object behind a driver handle, and throws instead of dereferencing null
// when the session knows none.
vdb::Connection& connectionOf(vdb_handle handle)
{
    vdb::Connection* connection = vdb::Session::Default().ConnectionOf(handle);
    if (!connection) throw std::runtime_error("The database handle is not open.");
    return *connection;
}

} // namespace

// A server text is kept without its user and password: the host connects
// as the configured user and hands the text on to the module.
HostSession::HostSession(const QString& path)
    : path_(vdb::isServerConnectionText(path) ? mixcorte::server::withoutLogon(path) : path)
{
    if (!vdb::isServerConnectionText(path)) {
        const QFileInfo file(path);
        if (!file.exists()) throw std::runtime_error(("Database not found: " + path).toStdString());
        if (!file.isReadable()) throw std::runtime_error(("Database not readable: " + path).toStdString());
    }

    // Held in a variable so that the bytes stay valid while vdb_open reads them.
    const QByteArray params = mixcorte::server::connectionParams(path_).join(u'\n').toUtf8();
    handle_ = vdb_open("ORACLE", params.constData());
    if (!handle_)
        throw std::runtime_error(("Cannot open the database " + path_ + ": ").toStdString() + vdb_last_error());
}

HostSession::~HostSession()
{
    if (handle_) vdb_close(handle_);
}

void HostSession::prepare(int company)
{
    vdb::Connection& connection = connectionOf(handle_);
    // A role enabled with SET ROLE lasts for the session only, so each new connection needs this
    // again.
    connection.execute(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + vdb::configRolePassword(), {});
    connection.execute(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"),
                       {{QStringLiteral("empresa"), vdb::Variant(company)}});
}

void HostSession::writeModuleParameters(int language, int company)
{
    const QList<QPair<QString, QString>> parameters = {
        {QStringLiteral("SERVER NAME"), path_},
        {QStringLiteral("USER NAME"), vdb::configParameterValue(QStringLiteral("USER_NAME"))},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(company)},
        {QStringLiteral("LANGUAGE"), QString::number(language)},
    };
    // One statement, so that a server receives every row in one round trip.
    QStringList rows;
    vdb::ParamList values;
    for (const auto& [name, value] : parameters) {
        // Counts from 1 and serves as both placeholder suffix and n_value: the first row is
        // "select :name1, :value1, 1 from dual", with name1 bound to "*BDE*SERVER NAME".
        const int order = int(rows.size()) + 1;
        rows << QStringLiteral("select :name%1, :value%1, %1 from dual").arg(order);
        values.push_back({QStringLiteral("name%1").arg(order), vdb::Variant(QStringLiteral("*BDE*") + name)});
        values.push_back({QStringLiteral("value%1").arg(order), vdb::Variant(value)});
    }
    connectionOf(handle_).execute(
        QStringLiteral("insert into vorta.vorta_session (name, c_value, n_value)\n") + rows.join(QStringLiteral("\nunion all\n")),
        values);
}
