#pragma once

#include "../oracle/OracleReading.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <utility>
#include <vector>

namespace vdb {

// Lower-case hex SHA-256 of salt + password (UTF-8): what "VDB$USER" and
// "VDB$ROLE" keep in PASSWORD_HASH.
QString passwordHash(const QString& salt, const QString& password);

namespace sqlite {

class Database;

using oracle::Routine;

// What a connection knows of the catalogue tables, read at open and again
// after any statement that changes them.
struct CatalogueSnapshot {
    QSet<QString> schemas; // upper case
    QHash<QString, Routine> routines; // qualified upper-case name
    std::vector<std::pair<QString, QString>> tempTables; // name, column list
    double clockOffsetHours = 0;
    friend bool operator==(const CatalogueSnapshot&, const CatalogueSnapshot&) = default;
};

namespace catalogue {

// How far checkOwnDatabaseFile went: the whole way, or up to the catalogue,
// which checkCatalogueOnConnection reads on the connection that opens the
// file, sparing a second reading of its schema.
enum class CatalogueCheck { Done, OnConnection };

// Raises DatabaseError unless the existing file at `path` may be a database
// of this system: a non-empty SQLite file. Whether it holds the engine's
// catalogue is read here, through a read-only connection, only where a
// connection that reads it would change it or the files beside it (a
// journal beside it, or a write-ahead log without its index). Only reads,
// so a foreign or empty file is refused exactly as it was.
CatalogueCheck checkOwnDatabaseFile(const QString& path);
// Raises DatabaseError unless the file open on `db` holds the engine's
// catalogue. Must run before anything writes to the file; a refused file,
// and a write-ahead log beside it, are left as they were when `db` closes.
void checkCatalogueOnConnection(Database& db, const QString& path);

// Creates the "VDB$..." tables that are missing.
void ensureTables(Database& db);
CatalogueSnapshot load(Database& db);
void addSchema(Database& db, const QString& name);

// What a translation made on `db` with `snapshot` depends on, as a digest:
// the snapshot, and the declared columns of the tables and views of the
// file and of the connection's own temporary ones (the catalogue's
// temporary tables, made as statements name them, are in the snapshot).
QByteArray translationFingerprint(Database& db, const CatalogueSnapshot& snapshot);
// The file's schema version, which any change of its tables moves on.
int schemaVersion(Database& db);

// True when no user is recorded, or the name (any case) and the password
// match a recorded user.
bool userAccepted(Database& db, const QString& user, const QString& password);
// True when the role (any case) is recorded with this password.
bool rolePasswordMatches(Database& db, const QString& role, const QString& password);

} // namespace catalogue
} // namespace sqlite
} // namespace vdb
