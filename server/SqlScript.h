#pragma once

#include <QString>
#include <QStringList>

namespace vdb {
class Connection;
}

namespace mixcorte::server {

// The statements of an SQL script, split at every ';' that stands outside
// strings, quoted names and comments. Statements made only of blanks and
// comments are left out; the ';' itself is not kept.
QStringList splitSqlScript(const QString& script);

// Text of a script compiled into the server library, by file name
// (e.g. "20_tables.sql"). Raises vdb::Exception when there is none.
QString serverScript(const QString& fileName);

// Runs every statement of the script on the connection, in order. A failure
// raises the engine's error with the failing statement's first line added.
void runSqlScript(vdb::Connection& connection, const QString& script);

} // namespace mixcorte::server
