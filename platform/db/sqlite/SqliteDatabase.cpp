#include "SqliteDatabase.h"

#include "../Errors.h"
#include "../SqlLexer.h"

#include <QFile>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vdb::sqlite {

namespace {

// Idle statements kept per database; past this the cache starts afresh.
constexpr int maxIdleStatements = 256;

// A new file is created readable and writable by its owner alone; the engine
// gives its journals the permissions of the file they belong to. An existing
// file keeps its permissions.
void createOwnerOnly(const QString& path)
{
    if (path.isEmpty() || path == QLatin1String(":memory:")) return;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

} // namespace

void raiseEngineError(sqlite3* db)
{
    throw DatabaseError(QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

// --- PreparedStatement -----------------------------------------------------

PreparedStatement::PreparedStatement(std::shared_ptr<Database> owner, sqlite3_stmt* stmt, QString text)
    : owner_(std::move(owner))
    , stmt_(stmt)
    , text_(std::move(text))
{
}

PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : owner_(std::move(other.owner_))
    , stmt_(std::exchange(other.stmt_, nullptr))
    , text_(std::move(other.text_))
{
}

PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept
{
    if (this != &other) {
        giveBack();
        owner_ = std::move(other.owner_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        text_ = std::move(other.text_);
    }
    return *this;
}

PreparedStatement::~PreparedStatement()
{
    giveBack();
}

sqlite3* PreparedStatement::db() const
{
    return owner_ ? owner_->handle() : nullptr;
}

void PreparedStatement::raiseStepError()
{
    // The message must be read before the reset, which may replace it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db()));
    sqlite3_reset(stmt_);
    throw DatabaseError(message);
}

void PreparedStatement::reset()
{
    if (stmt_) sqlite3_reset(stmt_);
}

void PreparedStatement::giveBack()
{
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    owner_->takeBack(text_, stmt_);
    stmt_ = nullptr;
    owner_.reset();
}

// --- Database ---------------------------------------------------------------

std::shared_ptr<Database> Database::open(const QString& path, int busyTimeoutMs,
                                         const std::function<void(Database&)>& beforeWriting)
{
    createOwnerOnly(path);
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // The handle exists even when opening failed; it is closed either way.
    std::shared_ptr<Database> db(new Database(raw));
    if (rc != SQLITE_OK) raiseEngineError(raw);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    // A double-quoted name is always a name, never a string: an unknown
    // column fails instead of comparing with a text.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (beforeWriting) beforeWriting(*db);
    // FULL: a commit that returned survives a power loss, also in WAL.
    db->exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON"));
    return db;
}

Database::~Database()
{
    for (auto& list : idle_)
        for (sqlite3_stmt* stmt : list) sqlite3_finalize(stmt);
    // v2: should a statement still be out, the file closes once it is done.
    sqlite3_close_v2(db_);
}

void Database::exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

PreparedStatement Database::prepare(const QString& sql)
{
    auto found = idle_.find(sql);
    if (found != idle_.end() && !found->empty()) {
        sqlite3_stmt* stmt = found->back();
        found->pop_back();
        --idleCount_;
        return PreparedStatement(shared_from_this(), stmt, sql);
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
        != SQLITE_OK)
        raiseEngineError(db_);
    if (!stmt) throw DatabaseError(QStringLiteral("Empty statement"));
    // The engine prepares the first statement of a text; what follows it
    // would be dropped without a word.
    if (!isBlankSql(QString::fromUtf8(tail, int(text.constData() + text.size() - tail)))) {
        sqlite3_finalize(stmt);
        throw DatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"));
    }
    return PreparedStatement(shared_from_this(), stmt, sql);
}

void Database::takeBack(const QString& text, sqlite3_stmt* stmt)
{
    if (idleCount_ >= maxIdleStatements) {
        for (auto& list : idle_)
            for (sqlite3_stmt* old : list) sqlite3_finalize(old);
        idle_.clear();
        idleCount_ = 0;
    }
    idle_[text].push_back(stmt);
    ++idleCount_;
}

} // namespace vdb::sqlite
