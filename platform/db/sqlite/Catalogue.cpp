/*
 * Guards, creates and reads the "VDB$..." tables that the engine keeps inside its SQLite file. For
 * an existing file, checkOwnDatabaseFile looks at the bytes and the files beside it before a
 * connection opens it; when it answers OnConnection, checkCatalogueOnConnection must finish the
 * check before anything is written. ensureTables then has to run before load, which selects from
 * those tables and gathers them into a snapshot. translationFingerprint digests that snapshot with
 * the schema of the open file, and the credential checks read their tables afresh at each call. No
 * state is kept here between calls.
 */
#include "Catalogue.h"

#include "SqliteDatabase.h"

#include "../Errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace vdb {

QString passwordHash(const QString& salt, const QString& password)
{
    // Salt and password are joined without a separator and then encoded, and toHex writes
    // lower-case digits. Recorded hashes depend on this order and encoding, so a change to either
    // makes the recorded passwords stop matching.
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

namespace sqlite::catalogue {

namespace {

// Every statement says IF NOT EXISTS, so running the whole text over a partly filled catalogue
// adds what is missing and keeps the rows already there. A new table must also be added to
// catalogueTableCount and to the name list in ensureTables.
const char* const catalogueTables
    = "CREATE TABLE IF NOT EXISTS \"VDB$SCHEMA\" (NAME TEXT PRIMARY KEY);"
      "CREATE TABLE IF NOT EXISTS \"VDB$ROUTINE\" (NAME TEXT PRIMARY KEY,"
      " KIND TEXT NOT NULL CHECK (KIND IN ('FUNCTION','PROCEDURE')), BODY TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS \"VDB$TEMP_TABLE\" (NAME TEXT PRIMARY KEY, COLUMNS TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS \"VDB$USER\" (NAME TEXT PRIMARY KEY, SALT TEXT NOT NULL, PASSWORD_HASH TEXT NOT "
      "NULL);"
      "CREATE TABLE IF NOT EXISTS \"VDB$ROLE\" (NAME TEXT PRIMARY KEY, SALT TEXT NOT NULL, PASSWORD_HASH TEXT NOT "
      "NULL);"
      "CREATE TABLE IF NOT EXISTS \"VDB$SETTING\" (NAME TEXT PRIMARY KEY, VALUE TEXT);";

// Must equal the number of names ensureTables counts; with any other value the catalogue never
// looks complete, and each call takes the write lock.
constexpr int catalogueTableCount = 6;

// The length comes from SQLite, so a text with a zero character inside is not cut short. A NULL
// column has no bytes and reads as an empty text.
QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), sqlite3_column_bytes(stmt, column));
}

void bindText(PreparedStatement& stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; utf8 is gone when this function returns,
    // before the statement is stepped.
    sqlite3_bind_text(stmt.get(), index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Salted hash check against "VDB$USER" or "VDB$ROLE".
bool credentialMatches(Database& db, const char* table, const QString& name, const QString& password)
{
    PreparedStatement stmt
        = db.prepare(QStringLiteral("SELECT NAME, SALT, PASSWORD_HASH FROM \"%1\"").arg(QLatin1String(table)));
    while (stmt.step()) {
        // Qt's comparison also folds letters outside ASCII, which SQLite's built-in NOCASE does
        // not. Blanks are trimmed from the given name only.
        if (columnText(stmt.get(), 0).compare(name.trimmed(), Qt::CaseInsensitive) != 0) continue;
        // The first row with the name decides, and later rows are not tried. The stored hash is
        // lowered because passwordHash gives lower-case digits.
        return passwordHash(columnText(stmt.get(), 1), password) == columnText(stmt.get(), 2).toLower();
    }
    return false;
}

// Whether the open SQLite file holds the catalogue's first table.
bool holdsCatalogue(sqlite3* db)
{
    // Stays null when the prepare fails, which makes the finalize below a no-op. A schema that
    // cannot be read therefore counts as one without the catalogue.
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'VDB$SCHEMA'", -1, &stmt,
                           nullptr)
        == SQLITE_OK)
        found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

// Whether the SQLite file holds the catalogue, read through a read-only
// connection of its own. Without a write-ahead log beside it the file holds
// everything, and it is read as immutable, so that no journal or shared
// memory file is made for it either. With a log, the connection keeps the
// log's index in its own memory instead of making an index file beside it.
bool holdsCatalogueReadApart(const QString& path)
{
    const bool log = QFile::exists(path + QStringLiteral("-wal"));
    QString name = path;
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (!log) {
        // As a URI, the path must have its special characters encoded: a '#' in a file name
        // becomes %23, or SQLite would end the path there.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        name = uri.toString(QUrl::FullyEncoded);
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    bool found = sqlite3_open_v2(name.toUtf8().constData(), &db, flags, nullptr) == SQLITE_OK;
    // Must come before the first read, since the locking mode in force when the log is first read
    // decides where its index is kept.
    if (found && log) found = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    found = found && holdsCatalogue(db);
    // SQLite usually hands back a connection even when opening fails, so it is closed on either
    // outcome.
    sqlite3_close_v2(db);
    return found;
}

DatabaseError notOurs(const QString& path)
{
    return DatabaseError(QStringLiteral("%1 is not a database of this system; it was left as it was").arg(path));
}

} // namespace

CatalogueCheck checkOwnDatabaseFile(const QString& path)
{
    // Fifteen characters and the terminating zero make 16 bytes; the length is given because the
    // constructor would otherwise stop at the zero.
    static const QByteArray sqliteHeader("SQLite format 3", 16);   // with its closing zero
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read the database file %1: %2").arg(path, file.errorString()));
    // SQLite takes an empty file for a new database, so it has to be refused before a connection
    // sees it.
    if (file.size() == 0)
        throw DatabaseError(
            QStringLiteral("%1 is an empty file, not a database of this system; it was left as it was").arg(path));
    const bool sqlite = file.read(sqliteHeader.size()) == sqliteHeader;
    file.close();
    if (!sqlite) throw notOurs(path);
    // A connection that reads the file replays a journal left beside it into
    // the file, and one that finds a write-ahead log without its shared
    // index, or an index alone, leaves the files beside it otherwise than it
    // found them when it closes. Only then is the file read apart.
    const bool journal = QFile::exists(path + QStringLiteral("-journal"));
    const bool log = QFile::exists(path + QStringLiteral("-wal"));
    const bool index = QFile::exists(path + QStringLiteral("-shm"));
    // Log and index both there or both absent leave a reading connection nothing to rebuild. With
    // "-wal" alone, log is true and index false, so the file is read apart.
    if (!journal && log == index) return CatalogueCheck::OnConnection;
    if (!holdsCatalogueReadApart(path)) throw notOurs(path);
    return CatalogueCheck::Done;
}

void checkCatalogueOnConnection(Database& db, const QString& path)
{
    sqlite3* handle = db.handle();
    // A log beside the file stays as it is should the file be refused: the
    // connection does not fold it into the file when it closes.
    const bool keepLog = QFile::exists(path + QStringLiteral("-wal"));
    // Set before the check, so that when the throw below leaves the function the setting is still
    // on as the connection closes. An accepted file gets the usual folding back.
    if (keepLog) sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!holdsCatalogue(handle)) throw notOurs(path);
    if (keepLog) sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void ensureTables(Database& db)
{
    PreparedStatement count = db.prepare(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                       "('VDB$SCHEMA','VDB$ROUTINE','VDB$TEMP_TABLE','VDB$USER','VDB$ROLE','VDB$SETTING')"));
    count.step();
    const bool complete = sqlite3_column_int(count.get(), 0) == catalogueTableCount;
    // The count has not been stepped to its end, so its read is ended here, before the write
    // transaction starts.
    count.reset();
    if (complete) return;
    // IMMEDIATE takes the write lock at once. If another connection created the tables after the
    // count, the IF NOT EXISTS clauses find them and change nothing.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        db.exec(QString::fromLatin1(catalogueTables));
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly with its result ignored, so that a failing rollback cannot replace the
        // error being rethrown.
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

CatalogueSnapshot load(Database& db)
{
    CatalogueSnapshot snapshot;
    {
        PreparedStatement stmt = db.prepare(QStringLiteral("SELECT NAME FROM \"VDB$SCHEMA\""));
        while (stmt.step()) snapshot.schemas.insert(columnText(stmt.get(), 0).trimmed().toUpper());
    }
    {
        PreparedStatement stmt = db.prepare(QStringLiteral("SELECT NAME, KIND, BODY FROM \"VDB$ROUTINE\""));
        while (stmt.step()) {
            Routine routine{columnText(stmt.get(), 1) == QLatin1String("FUNCTION"), columnText(stmt.get(), 2)};
            // The key column tells case apart but this hash does not: of two rows named 'a.f' and
            // 'A.F', the one read later stays.
            snapshot.routines.insert(columnText(stmt.get(), 0).trimmed().toUpper(), routine);
        }
    }
    {
        // The order matters because the vector is compared element by element and digested in
        // sequence; the same rows must give the same snapshot.
        PreparedStatement stmt
            = db.prepare(QStringLiteral("SELECT NAME, COLUMNS FROM \"VDB$TEMP_TABLE\" ORDER BY NAME"));
        while (stmt.step()) snapshot.tempTables.emplace_back(columnText(stmt.get(), 0), columnText(stmt.get(), 1));
    }
    {
        PreparedStatement stmt
            = db.prepare(QStringLiteral("SELECT VALUE FROM \"VDB$SETTING\" WHERE NAME = 'SERVER_CLOCK_OFFSET_HOURS'"));
        // Without a row the offset stays 0, and a value that is no number also reads as 0.
        if (stmt.step()) snapshot.clockOffsetHours = columnText(stmt.get(), 0).trimmed().toDouble();
    }
    return snapshot;
}

QByteArray translationFingerprint(Database& db, const CatalogueSnapshot& snapshot)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    // The closing zero keeps neighbouring texts apart: "AB", "C" and "A", "BC" would otherwise
    // feed the same bytes to the hash.
    const auto add = [&hash](const QString& text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    };
    // Sets and hashes have no fixed order in Qt, so names are sorted to give equal snapshots equal
    // digests.
    QStringList schemas(snapshot.schemas.begin(), snapshot.schemas.end());
    schemas.sort();
    for (const QString& schema : schemas) add(schema);
    QStringList routines = snapshot.routines.keys();
    routines.sort();
    for (const QString& name : routines) {
        const Routine& routine = snapshot.routines[name];
        add(name + (routine.isFunction ? u'F' : u'P'));
        add(routine.body);
    }
    QStringList tempTables;
    for (const auto& [name, columns] : snapshot.tempTables) {
        tempTables << name.toUpper();
        add(name);
        add(columns);
    }
    // Seventeen significant digits tell any two different doubles apart.
    add(QString::number(snapshot.clockOffsetHours, 'g', 17));
    PreparedStatement stmt = db.prepare(QStringLiteral(
        "SELECT 'M', NAME, SQL FROM sqlite_master WHERE TYPE IN ('table', 'view')"
        " UNION ALL SELECT 'T', NAME, SQL FROM sqlite_temp_master WHERE TYPE IN ('table', 'view')"));
    while (stmt.step()) {
        const QString name = columnText(stmt.get(), 1);
        // Such a table is already digested from the snapshot. Counting it here too would change
        // the digest once a statement had caused it to be made.
        if (columnText(stmt.get(), 0) == u'T' && tempTables.contains(name.toUpper())) continue;
        add(name);
        add(columnText(stmt.get(), 2));
    }
    return hash.result();
}

int schemaVersion(Database& db)
{
    PreparedStatement stmt = db.prepare(QStringLiteral("PRAGMA schema_version"));
    return stmt.step() ? sqlite3_column_int(stmt.get(), 0) : 0;
}

void addSchema(Database& db, const QString& name)
{
    // Adding a recorded name again changes nothing. The name is stored as given; load turns it to
    // upper case.
    PreparedStatement stmt
        = db.prepare(QStringLiteral("INSERT INTO \"VDB$SCHEMA\" (NAME) VALUES (?1) ON CONFLICT (NAME) DO NOTHING"));
    bindText(stmt, 1, name);
    stmt.step();
}

bool userAccepted(Database& db, const QString& user, const QString& password)
{
    {
        PreparedStatement any = db.prepare(QStringLiteral("SELECT 1 FROM \"VDB$USER\" LIMIT 1"));
        if (!any.step()) return true;
    }
    return credentialMatches(db, "VDB$USER", user, password);
}

bool rolePasswordMatches(Database& db, const QString& role, const QString& password)
{
    return credentialMatches(db, "VDB$ROLE", role, password);
}

} // namespace sqlite::catalogue
} // namespace vdb
