#include "PostgresConnection.h"

#include "../Errors.h"
#include "PgCatalogue.h"
#include "PgSession.h"
#include "PgStoredTranslation.h"
#include "PostgresCursor.h"

#include <libpq-fe.h>

#include <exception>

namespace vdb::postgres {

namespace {

[[maybe_unused]] const bool registered = [] {
    registerDriver(
        QStringLiteral("POSTGRESQL"),
        [](const QStringList& params) -> std::unique_ptr<Connection> { return std::make_unique<PostgresConnection>(params); },
        &PgSession::prepareClientLibrary);
    return true;
}();

// "BUSY TIMEOUT" in milliseconds, as the embedded engine takes it, with its
// default: a screen that waits for another workstation's lock gives up
// after the same time on either engine.
constexpr int defaultLockTimeoutMs = 10000;
int lockTimeout(const QStringList& params)
{
    bool ok = false;
    const int ms = paramValue(params, QStringLiteral("BUSY TIMEOUT")).trimmed().toInt(&ok);
    return ok && ms >= 0 ? ms : defaultLockTimeoutMs;
}

int changedRows(const Result& result)
{
    const char* tuples = PQcmdTuples(result.get());
    return tuples && *tuples ? QByteArray(tuples).toInt() : 0;
}

} // namespace

PostgresConnection::PostgresConnection(const QStringList& params)
    : session_(std::make_shared<PgSession>(paramValue(params, QStringLiteral("SERVER NAME")),
          paramValue(params, QStringLiteral("USER NAME")), paramValue(params, QStringLiteral("PASSWORD")),
          lockTimeout(params)))
    , keptTranslations_(reinterpret_cast<const void*>(&translateForPostgres), QByteArrayLiteral("PostgreSQL"))
{
}

PostgresConnection::~PostgresConnection()
{
    // Cursors may keep the session beyond this connection.
    session_->afterReconnect = nullptr;
}

void PostgresConnection::setSessionPreparation(std::function<void(Connection&)> prepare)
{
    if (!prepare) {
        session_->afterReconnect = nullptr;
        return;
    }
    session_->afterReconnect = [this, prepare = std::move(prepare)] { prepare(*this); };
}

std::shared_ptr<const PgTranslation> PostgresConnection::translation(const QString& sql)
{
    return translations_.get(sql, [&] {
        if (const std::optional<QByteArray> stored = keptTranslations_.find(sql)) {
            if (std::optional<PgTranslation> kept = translationFromStoredForm(*stored)) return std::move(*kept);
        }
        // A translation that looked a column up in the server's catalogue
        // depends on more than its text: it is not kept.
        bool lookedUp = false;
        PgTranslation translated = translateForPostgres(sql, [this, &lookedUp](const oracle::ColumnSource& source) {
            lookedUp = true;
            const std::optional<DeclaredColumn> column = declaredColumn(*session_, source);
            return column ? columnInfo(source.column, column->type, column->modifier, true).kind : ColumnKind::Unknown;
        });
        if (const QByteArray form = storedForm(translated); !form.isEmpty() && !lookedUp) keptTranslations_.keep(sql, form);
        return translated;
    });
}

QString PostgresConnection::translate(const QString& sql)
{
    return translation(sql)->text();
}

std::unique_ptr<Cursor> PostgresConnection::open(const QString& sql, const ParamList& params)
{
    const std::shared_ptr<const PgTranslation> tr = translation(sql);
    if (tr->atomic || tr->statements.size() != 1) throw DatabaseError(QStringLiteral("The statement returns no rows"));
    const PgStatement& st = tr->statements.front();
    const BoundValues values = statementValues(st, params);
    session_->ensureConnected();
    if (!st.returnsRows) refuseWithoutRows(st, values);
    const QByteArray name = session_->newCursorName();
    const QByteArray declare = joined({"DECLARE ", name, " NO SCROLL CURSOR FOR ", st.sentText()});
    try {
        if (!session_->transactionOpen()) {
            // The driver's read transaction, the cursor and its first rows
            // in one round trip.
            session_->readTransaction = true;
            std::vector<Result> begun =
                session_->runInOneTrip({{"BEGIN"}, {declare, &values}, {PostgresCursor::fetchStatement(name)}});
            return std::make_unique<PostgresCursor>(session_, name, std::move(begun.back()), st.lastColumns,
                                                    st.columnSources);
        }
        std::unique_ptr<Cursor> cursor;
        session_->guarded([&] {
            session_->run(declare, &values);
            cursor = std::make_unique<PostgresCursor>(session_, name, Result(), st.lastColumns, st.columnSources);
        });
        return cursor;
    } catch (...) {
        session_->endIdleReadTransaction();
        throw;
    }
}

// A statement without rows is not run; what the server finds wrong with it
// (a text compared with a number column) is its error all the same, as the
// embedded engine reports it.
void PostgresConnection::refuseWithoutRows(const PgStatement& st, const BoundValues& values)
{
    session_->guarded([&] { session_->prepareOnly(st.sentText(), values); });
    throw DatabaseError(QStringLiteral("The statement returns no rows"));
}

// The driver's read transaction ends before a write outside the caller's
// transaction, so that the write is committed at once; its cursors keep
// their rest first.
void PostgresConnection::endReadTransaction()
{
    if (!session_->readTransaction || session_->userTransaction) return;
    session_->keepRestOfCursors();
    session_->endIdleReadTransaction();
}

int PostgresConnection::execute(const QString& sql, const ParamList& params)
{
    settleReads();
    const std::shared_ptr<const PgTranslation> tr = translation(sql);
    session_->ensureConnected();
    endReadTransaction();
    const bool ownTransaction = !session_->userTransaction && (tr->atomic || tr->statements.size() > 1);
    int changed = ownTransaction ? runInOwnTransaction(tr->statements, params) : 0;
    if (!ownTransaction) {
        session_->guarded([&] {
            for (const PgStatement& st : tr->statements) changed += run(st, params);
        });
    }
    if (tr->setsRole) session_->runOnReconnect(*tr);
    return changed;
}

int PostgresConnection::runInOwnTransaction(const std::vector<PgStatement>& statements, const ParamList& params)
{
    int changed = 0;
    for (const Result& result : session_->runInOwnTransaction(statements, params)) changed += changedRows(result);
    return changed;
}

void PostgresConnection::executeNative(const QString& script)
{
    settleReads();
    session_->ensureConnected();
    endReadTransaction();
    session_->guarded([&] { session_->runScript(script.toUtf8()); });
}

int PostgresConnection::run(const PgStatement& st, const ParamList& params)
{
    const BoundValues values = statementValues(st, params);
    return changedRows(session_->run(st.sentText(), &values));
}

void PostgresConnection::startTransaction()
{
    settleReads();
    if (session_->userTransaction)
        throw DatabaseError(QStringLiteral("cannot start a transaction within a transaction"));
    session_->ensureConnected();
    // The driver's read transaction, with its cursors, becomes the caller's.
    if (!session_->transactionOpen()) session_->run("BEGIN");
    session_->readTransaction = false;
    session_->userTransaction = true;
}

void PostgresConnection::commit()
{
    settleReads();
    if (!session_->userTransaction) throw DatabaseError(QStringLiteral("cannot commit - no transaction is active"));
    session_->keepRestOfCursors();
    session_->run("COMMIT");
    session_->userTransaction = false;
}

void PostgresConnection::rollback()
{
    // The rollback happens even when a reader fails to read its rest.
    std::exception_ptr unread;
    try {
        settleReads();
        session_->keepRestOfCursors();
    } catch (...) {
        unread = std::current_exception();
    }
    const bool lost = session_->lostInTransaction;
    session_->lostInTransaction = false;
    if (!session_->userTransaction && !lost)
        throw DatabaseError(QStringLiteral("cannot rollback - no transaction is active"));
    session_->userTransaction = false;
    if (!lost) session_->run("ROLLBACK");
    if (unread) std::rethrow_exception(unread);
}

bool PostgresConnection::inTransaction() const
{
    return session_->userTransaction || session_->lostInTransaction;
}

} // namespace vdb::postgres
