#pragma once

#include <QString>
#include <QStringList>

namespace vdb {
class Connection;
}

namespace mixcorte::server {

// What a new database holds besides its schema, routines and security.
enum class Content { SchemaOnly, DemoData };

// The database user and the two passwords the connections use.
struct Credentials {
    QString userName;
    QString password;
    QString rolePassword;   // of the role VORTA_USER: 29 upper-case letters and digits
};

// The credentials from the configuration (vdb::configValue). Any that is
// missing is generated from the system's secure random source and stored in
// the configuration file; none is ever printed or logged.
Credentials ensureCredentials();

// `length` characters drawn at random from `alphabet` by the system's secure
// random source.
QString randomPassword(int length, const QString& alphabet);

// NAME=VALUE connection parameters for the database file at `path`, with the
// configured user and password (refused when one holds a line break, see
// vdb::configParameterValue).
QStringList connectionParams(const QString& path);

// The per-user demo database: demo.db in the user's data folder
// (~/.local/share/mixcorte/demo.db); its folder is created when missing.
QString defaultDatabasePath();

// The database that mixcorte-host and mixcorte-createdb work on:
// `requested` when given, else the configured SERVER_NAME, else
// defaultDatabasePath(); a file path made absolute, or a PostgreSQL server
// text (vdb::isServerConnectionText) as it is.
QString databaseToUse(const QString& requested);

// Makes the database at `path` the configured one (SERVER_NAME) when the
// configuration names none yet, so that the module's own connection opens
// the same database as the host that set it up; a server text is kept
// without its user and password. A configured one stays.
void configureDatabase(const QString& path);

// Creates a new database file at `path`: the schemas, tables, per-session
// tables, routines, the message table, the sequences, the role VORTA_USER
// and the database user, and with Content::DemoData the demo company (with
// its logo), products, pallet models and cut mixes, the sequences starting
// after the demo keys. An existing file is replaced only when
// `replaceExisting` is true (else vdb::Exception). On failure nothing is
// left behind. The configuration gets what the new database needs: the
// credentials (ensureCredentials) and, when it names no database yet, this
// one (configureDatabase), whoever creates it. A PostgreSQL server text
// instead builds the database on that server (createServerDatabase).
void createDatabase(const QString& path, Content content, bool replaceExisting = false);

// Deletes the database file at `path` with the engine's companion files.
void removeDatabaseFiles(const QString& path);

// A readable listing of what the database holds: companies, products,
// pallet models, and the cut mixes with their origin and derived lines.
QString describeDatabase(vdb::Connection& connection);

} // namespace mixcorte::server
