#include "PgSession.h"

#include "../Errors.h"
#include "PgErrors.h"

#include <libpq-fe.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>

namespace vdb::postgres {

namespace {

// The passwords a connection text names, to be masked in every message.
QStringList passwordsIn(const QByteArray& server)
{
    QStringList out;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(server.constData(), &error);
    PQfreemem(error);
    if (!options) return out;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val && qstrcmp(o->keyword, "password") == 0) out << QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return out;
}

} // namespace

BoundValues statementValues(const PgStatement& statement, const ParamList& params)
{
    if (statement.ownValues.empty()) return boundValues(statement.paramNames, params);
    ParamList all = statement.ownValues;
    all.insert(all.end(), params.begin(), params.end());
    return boundValues(statement.paramNames, all);
}

QByteArray joined(std::initializer_list<QByteArrayView> parts)
{
    qsizetype size = 0;
    for (const QByteArrayView part : parts) size += part.size();
    QByteArray text;
    text.reserve(size);
    for (const QByteArrayView part : parts) text.append(part);
    return text;
}

void ResultFree::operator()(pg_result* r) const
{
    PQclear(r);
}

PgSession::PgSession(const QString& server, const QString& user, const QString& password, int lockTimeoutMs)
    : lockTimeoutMs_(lockTimeoutMs)
{
    const QByteArray serverText = server.trimmed().toUtf8();
    // A user name is an Oracle name, the same in any case; the server keeps
    // the names it folds in lower case.
    const QByteArray userText = user.trimmed().toLower().toUtf8();
    const QByteArray passwordText = password.toUtf8();
    secrets_ = passwordsIn(serverText);
    if (!password.isEmpty()) secrets_ << password;
    if (serverText.isEmpty())
        throw DatabaseError(QStringLiteral("No database server given (parameter SERVER NAME)"));

    // Later keywords override what the connection text names.
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name"};
    std::vector<const char*> values{serverText.constData(), "UTF8", "mixcorte"};
    if (!userText.isEmpty()) {
        keys.push_back("user");
        values.push_back(userText.constData());
    }
    if (!passwordText.isEmpty()) {
        keys.push_back("password");
        values.push_back(passwordText.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn_) throw DatabaseError(QStringLiteral("out of memory"));
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString reason = masked(QString::fromUtf8(PQerrorMessage(conn_)));
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError(logonWording(reason));
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    try {
        configure();
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

// Dates come in the layout the cursor reads, whatever the server's default.
// VDB_ORACLE, where the server scripts put Oracle's DATE arithmetic in days
// (server/sql/postgresql/05_oracle_dates.sql), ends the search path the
// session was given, before pg_catalog, so that its timestamp - timestamp
// is found first (a path that names pg_catalog itself keeps it where it
// stands); a database without it just has the server's own operators.
// The settings go in one round trip.
void PgSession::configure()
{
    QByteArray settings = "SET DateStyle = ISO, YMD; "
                          "SELECT pg_catalog.set_config('search_path', pg_catalog.concat_ws(', ', "
                          "NULLIF(pg_catalog.current_setting('search_path'), ''), 'vdb_oracle, pg_catalog'), false)";
    if (lockTimeoutMs_ >= 0) settings += "; SET lock_timeout = " + QByteArray::number(lockTimeoutMs_);
    runScript(settings);
}

void PgSession::prepareClientLibrary()
{
    unsigned char drawn[16];
    RAND_bytes(drawn, int(sizeof drawn));
}

PgSession::~PgSession()
{
    PQfinish(conn_);
}

QString PgSession::masked(const QString& text) const
{
    QString out = text;
    for (const QString& secret : secrets_) out = withoutSecret(out, secret);
    return out;
}

void PgSession::ensureConnected()
{
    collectCommit();
    if (PQstatus(conn_) == CONNECTION_OK) {
        if (unprepared_ && !preparing_) prepareAgain();
        return;
    }
    if (lostInTransaction)
        throw DatabaseError(lostConnectionWording(
            QStringLiteral("the open transaction was rolled back by the server; roll it back here to go on")));
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DatabaseError(notConnectedWording(masked(QString::fromUtf8(PQerrorMessage(conn_)))));
    configure();
    // The role the session had enabled first, then the preparation of the
    // component that owns the connection.
    unprepared_ = bool(afterReconnect);
    whilePreparing([this] { restoreSession(); });
    prepareAgain();
}

void PgSession::whilePreparing(const std::function<void()>& work)
{
    preparing_ = true;
    try {
        work();
    } catch (...) {
        preparing_ = false;
        throw;
    }
    preparing_ = false;
}

void PgSession::runOnReconnect(const PgTranslation& translation)
{
    onReconnect_ = translation.statements;
    for (const QString& secret : translation.secrets)
        if (!secrets_.contains(secret)) secrets_ << secret;
}

void PgSession::restoreSession()
{
    if (!onReconnect_.empty()) runInOwnTransaction(onReconnect_);
}

// The statements the session was given after connecting, run again on the
// new session; until they succeed, every statement first tries them again.
void PgSession::prepareAgain()
{
    if (!unprepared_ || !afterReconnect) {
        unprepared_ = false;
        return;
    }
    whilePreparing(afterReconnect);
    unprepared_ = false;
}

bool PgSession::transactionOpen() const
{
    if (commitInFlight_) return false;   // it ends the only transaction there is
    return PQtransactionStatus(conn_) != PQTRANS_IDLE && PQtransactionStatus(conn_) != PQTRANS_UNKNOWN;
}

Result PgSession::run(const QByteArray& sql, const BoundValues* values)
{
    ensureConnected();
    pg_result* raw = values
        ? PQexecParams(conn_, sql.constData(), int(values->values.size()), values->types.data(),
              values->values.data(), values->lengths.data(), values->formats.data(), 0)
        : PQexecParams(conn_, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    Result result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) raiseFailure(raw, sql);
    return result;
}

bool PgSession::send(const TripStatement& statement)
{
    const BoundValues* v = statement.values;
    return v ? PQsendQueryParams(conn_, statement.sql.constData(), int(v->values.size()), v->types.data(),
                   v->values.data(), v->lengths.data(), v->formats.data(), 0)
             : PQsendQueryParams(conn_, statement.sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
}

std::vector<Result> PgSession::runInOneTrip(const std::vector<TripStatement>& statements)
{
    ensureConnected();
    if (!PQenterPipelineMode(conn_)) raiseFailure(nullptr, statements.front().sql);
    bool sent = std::all_of(statements.begin(), statements.end(), [this](const TripStatement& st) { return send(st); });
    sent = sent && PQpipelineSync(conn_);
    std::vector<Result> results;
    Result failure;
    QByteArray failedSql = statements.front().sql;
    size_t answered = 0;
    for (; sent && answered < statements.size(); ++answered) {
        Result result(PQgetResult(conn_));
        if (!result) break;   // the connection is gone
        // Each statement's results end with a null one.
        while (pg_result* more = PQgetResult(conn_)) PQclear(more);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            results.push_back(std::move(result));
        } else if (!failure) {
            failure = std::move(result);   // the statements after it come back aborted
            failedSql = statements[answered].sql;
        }
    }
    if (sent && answered == statements.size()) {
        const Result sync(PQgetResult(conn_));
        sent = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(conn_);
    if (failure || !sent || results.size() != statements.size()) raiseFailure(failure.get(), failedSql);
    return results;
}

std::vector<Result> PgSession::runInOwnTransaction(const std::vector<PgStatement>& statements, const ParamList& params)
{
    std::vector<BoundValues> values;
    values.reserve(statements.size());
    std::vector<TripStatement> trip{{"BEGIN"}};
    for (const PgStatement& st : statements) {
        values.push_back(statementValues(st, params));
        trip.push_back({st.sentText(), &values.back()});
    }
    trip.push_back({"COMMIT"});
    std::vector<Result> results;
    try {
        results = runInOneTrip(trip);
    } catch (...) {
        runQuietly("ROLLBACK");
        throw;
    }
    results.pop_back();
    results.erase(results.begin());
    return results;
}

void PgSession::prepareOnly(const QByteArray& sql, const BoundValues& values)
{
    ensureConnected();
    Result result(PQprepare(conn_, "", sql.constData(), int(values.types.size()), values.types.data()));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) raiseFailure(result.get(), sql);
}

void PgSession::runScript(const QByteArray& sql)
{
    ensureConnected();
    // A text of several statements is one implicit transaction on the
    // server; the result is the last statement's, or the failing one's.
    Result result(PQexec(conn_, sql.constData()));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) raiseFailure(result.get(), sql);
}

void PgSession::raiseFailure(pg_result* result, const QByteArray& sql)
{
    if (PQstatus(conn_) != CONNECTION_OK) {
        lostInTransaction = userTransaction;
        readTransaction = false;
        const std::vector<OpenCursor*> lost = cursors_;
        cursors_.clear();
        for (OpenCursor* cursor : lost) cursor->connectionLost();
        QString reason = result ? serverError(result).message : QString();
        if (reason.isEmpty()) reason = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        throw DatabaseError(masked(lostConnectionWording(reason)));
    }
    throw DatabaseError(masked(oracleWording(serverError(result), QString::fromUtf8(sql))));
}

void PgSession::guarded(const std::function<void()>& work, const OpenCursor* self)
{
    if (!transactionOpen() || holdsNothingBut(self)) {
        work();
        return;
    }
    run("SAVEPOINT vdb_statement");
    // The read transaction cannot end under the savepoint (a cursor that
    // reads its last rows at once would end it): it ends afterwards.
    ++guardDepth_;
    try {
        work();
    } catch (...) {
        --guardDepth_;
        if (PQstatus(conn_) == CONNECTION_OK) {
            runQuietly("ROLLBACK TO SAVEPOINT vdb_statement");
            runQuietly("RELEASE SAVEPOINT vdb_statement");
        }
        endIdleReadTransaction();
        throw;
    }
    --guardDepth_;
    run("RELEASE SAVEPOINT vdb_statement");
    endIdleReadTransaction();
}

void PgSession::runQuietly(const char* sql)
{
    collectCommit();
    if (PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, sql));
}

// Its answer is read, and dropped as runQuietly drops it, before the
// session's next statement; the server commits it as soon as it arrives.
void PgSession::commitWithoutWaiting()
{
    collectCommit();
    if (PQstatus(conn_) == CONNECTION_OK) commitInFlight_ = PQsendQuery(conn_, "COMMIT") == 1;
}

void PgSession::collectCommit()
{
    if (!commitInFlight_) return;
    commitInFlight_ = false;
    while (pg_result* result = PQgetResult(conn_)) PQclear(result);
}

QByteArray PgSession::newCursorName()
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, ++cursorCount_).ptr;
    return joined({"vdb_cursor_", QByteArrayView(digits, end - digits)});
}

void PgSession::addCursor(OpenCursor* cursor)
{
    cursors_.push_back(cursor);
}

bool PgSession::holdsNothingBut(const OpenCursor* self) const
{
    return readTransaction && !userTransaction && guardDepth_ == 0
        && std::all_of(cursors_.begin(), cursors_.end(), [&](const OpenCursor* c) { return c == self; });
}

void PgSession::removeCursor(OpenCursor* cursor)
{
    std::erase(cursors_, cursor);
    endIdleReadTransaction();
}

bool PgSession::readTransactionIdle() const
{
    return cursors_.empty() && readTransaction && !userTransaction && guardDepth_ == 0;
}

void PgSession::endIdleReadTransaction()
{
    if (!readTransactionIdle()) return;
    readTransaction = false;
    // Nothing waits for its answer, which runQuietly would drop as well.
    commitWithoutWaiting();
}

// A cursor declared without WITH HOLD closes when its transaction ends.
void PgSession::closeCursor(OpenCursor* cursor, const QByteArray& name)
{
    std::erase(cursors_, cursor);
    if (readTransactionIdle())
        endIdleReadTransaction();
    else
        runQuietly(("CLOSE " + name).constData());
}

void PgSession::keepRestOfCursors()
{
    // A cursor leaves the list when it closes, so walk a copy.
    const std::vector<OpenCursor*> open = cursors_;
    for (OpenCursor* cursor : open)
        if (std::find(cursors_.begin(), cursors_.end(), cursor) != cursors_.end()) cursor->keepRest();
}

} // namespace vdb::postgres
