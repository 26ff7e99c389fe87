#pragma once

// A database built from the real schema for trying statements of the
// Oracle dialect, and the reader of the pass cases file.

#include "Driver.h"
#include "ScratchDatabase.h"

#include <QString>
#include <memory>
#include <vector>

namespace dialecttest {

// The schema, routines and message table of a new database (no demo rows),
// on a connection of its own.
class SchemaDatabase {
public:
    SchemaDatabase();
    vdb::Connection& connection() { return *connection_; }
    // Another session on the same database, as another process opens one.
    std::unique_ptr<vdb::Connection> openAnother() const { return scratch_.openSession(); }

private:
    mixcorte::server::ScratchDatabase scratch_;
    std::unique_ptr<vdb::Connection> connection_;
};

// Translates a statement and runs what it gives (its rows read) in a
// transaction that is then rolled back. Returns the database error, or an
// empty text when it ran. Raises nothing: any other exception is a fault.
QString tryStatement(vdb::Connection& connection, const QString& sql);

// One case of the pass cases file:
//   @@ title
//   Oracle text (one or more lines)
//   @@ engine            or   @@ error
//   expected engine text      text the error message holds
//   @@ postgresql        or   @@ postgresql error
//   expected PostgreSQL text  text the error message holds
// Either expectation may be left out (a case of one engine only).
struct PassCase {
    QString title;
    int line = 0; // of the title in the file
    QString oracle;
    bool hasEngine = false; // the embedded engine's expectation
    QString expected;
    bool expectsError = false;
    bool hasPostgres = false; // PostgreSQL's expectation
    QString postgres;
    bool postgresExpectsError = false;
};

// Reads every case of the file; lines starting with # outside a case's
// texts are comments. Raises std::runtime_error on a malformed file.
std::vector<PassCase> readPassCases(const QString& path);

// A text with each run of blanks and line breaks made one blank.
QString collapsedBlanks(const QString& text);

} // namespace dialecttest
