/*
 * Keeps named counters in a one-table SQLite file and hands out their values. Creating, dropping
 * and drawing share one path: db() supplies the lazily opened connection, inWriteTransaction wraps
 * the work, and a lambda runs one prepared statement. A lambda reports a duplicate or unknown name
 * by throwing, which undoes the transaction before the error reaches the caller.
 */
#include "SequenceStore.h"

#include "../Errors.h"
#include "SqliteDatabase.h"

#include <sqlite3.h>

namespace vdb::sqlite {

namespace {

const QString missingSequence = QStringLiteral("ORA-02289: sequence does not exist");

void bindName(PreparedStatement& stmt, int index, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed on return, before the
    // statement is stepped.
    sqlite3_bind_text(stmt.get(), index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Runs `work` inside BEGIN IMMEDIATE ... COMMIT on the sequence file; any
// failure rolls it back.
template <typename Work> auto inWriteTransaction(Database& db, Work work)
{
    // Stands outside the try: if BEGIN fails, there is no transaction of ours to roll back. Calls
    // cannot nest, as SQLite refuses a BEGIN inside a transaction.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        auto result = work();
        db.exec(QStringLiteral("COMMIT"));
        return result;
    } catch (...) {
        // The result is ignored so that a failing rollback cannot replace the error being
        // rethrown.
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

SequenceStore::SequenceStore(const QString& databasePath, int busyTimeoutMs)
    : path_(databasePath + QStringLiteral("-seq"))
    , busyTimeoutMs_(busyTimeoutMs)
{
}

Database& SequenceStore::db()
{
    if (!db_) {
        std::shared_ptr<Database> opened = Database::open(path_, busyTimeoutMs_);
        opened->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS SEQUENCES ("
                                    "NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, INCREMENT INTEGER NOT NULL)"));
        // Stored only once the table exists, so a failure above leaves db_ empty and the next call
        // tries again.
        db_ = std::move(opened);
    }
    return *db_;
}

SequenceStore::~SequenceStore() = default;

void SequenceStore::create(const QString& name, qint64 start, qint64 increment)
{
    if (increment == 0) throw DatabaseError(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"));
    Database& store = db();
    inWriteTransaction(store, [&] {
        PreparedStatement stmt = store.prepare(QStringLiteral(
            "INSERT INTO SEQUENCES (NAME, NEXT_VALUE, INCREMENT) VALUES (?1, ?2, ?3) ON CONFLICT (NAME) DO NOTHING"));
        bindName(stmt, 1, name);
        sqlite3_bind_int64(stmt.get(), 2, start);
        sqlite3_bind_int64(stmt.get(), 3, increment);
        stmt.step();
        // A taken name inserts nothing, so zero changes means a duplicate.
        if (sqlite3_changes(store.handle()) == 0)
            throw DatabaseError(QStringLiteral("ORA-00955: name is already used by an existing object"));
        return true;
    });
}

void SequenceStore::drop(const QString& name)
{
    Database& store = db();
    inWriteTransaction(store, [&] {
        PreparedStatement stmt = store.prepare(QStringLiteral("DELETE FROM SEQUENCES WHERE NAME = ?1"));
        bindName(stmt, 1, name);
        stmt.step();
        if (sqlite3_changes(store.handle()) == 0) throw DatabaseError(missingSequence);
        return true;
    });
}

qint64 SequenceStore::next(const QString& name)
{
    Database& store = db();
    return inWriteTransaction(store, [&] {
        // NEXT_VALUE holds the value still to be drawn, and RETURNING sees the updated row. With
        // start 10 and increment 5, the first draw stores 15 and returns 15 - 5 = 10.
        PreparedStatement stmt = store.prepare(QStringLiteral("UPDATE SEQUENCES SET NEXT_VALUE = NEXT_VALUE + INCREMENT "
                                                              "WHERE NAME = ?1 RETURNING NEXT_VALUE - INCREMENT"));
        bindName(stmt, 1, name);
        if (!stmt.step()) throw DatabaseError(missingSequence);
        const qint64 value = sqlite3_column_int64(stmt.get(), 0);
        // Ends the UPDATE before COMMIT; the value is read first because a reset discards the row.
        stmt.reset();
        return value;
    });
}

} // namespace vdb::sqlite
