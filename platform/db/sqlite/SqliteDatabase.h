#pragma once

#include <QHash>
#include <sqlite3.h>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vdb::sqlite {

// Raises DatabaseError with the engine's message for the last failure on db.
[[noreturn]] void raiseEngineError(sqlite3* db);

class Database;

// A prepared statement lent by a Database. Giving it back (destruction)
// resets it and returns it to the database's cache for the next use of the
// same text. Holds the database alive, so a cursor may outlive its
// connection object.
class PreparedStatement {
public:
    PreparedStatement() = default;
    PreparedStatement(std::shared_ptr<Database> owner, sqlite3_stmt* stmt, QString text);
    PreparedStatement(PreparedStatement&& other) noexcept;
    PreparedStatement& operator=(PreparedStatement&& other) noexcept;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    ~PreparedStatement();

    sqlite3_stmt* get() const { return stmt_; }
    sqlite3* db() const;
    // Steps once: true when a row is ready, false at the end. Raises on error
    // (the statement is reset first, so that its locks are released).
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        raiseStepError();
    }
    // Releases the statement's locks early (the end of a result was reached).
    void reset();

private:
    [[noreturn]] void raiseStepError();
    void giveBack();

    std::shared_ptr<Database> owner_;
    sqlite3_stmt* stmt_ = nullptr;
    QString text_;
};

// An open SQLite file: the raw handle plus a cache of prepared statements.
// Connection and cursors share it.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens the file, creating it readable by its owner alone when missing;
    // WAL journal with full synchronisation. `beforeWriting`, when given,
    // runs on the open handle before the first statement that may write to
    // the file; what it raises closes the file untouched. Raises
    // DatabaseError.
    static std::shared_ptr<Database> open(const QString& path, int busyTimeoutMs,
                                          const std::function<void(Database&)>& beforeWriting = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }

    // Runs one or more statements without parameters or results.
    void exec(const QString& sql);
    // A prepared statement for the text, from the cache when one is idle.
    PreparedStatement prepare(const QString& sql);

private:
    friend class PreparedStatement;
    explicit Database(sqlite3* db)
        : db_(db)
    {
    }
    void takeBack(const QString& text, sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    QHash<QString, std::vector<sqlite3_stmt*>> idle_;
    int idleCount_ = 0;
};

} // namespace vdb::sqlite
