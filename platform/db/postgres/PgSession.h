#pragma once

#include "PgValues.h"
#include "PostgresDialect.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vdb::postgres {

// The values a statement runs with: its own (a role's password) matched
// before the caller's `params`.
BoundValues statementValues(const PgStatement& statement, const ParamList& params);

// The parts end to end, made in one allocation: the statements every
// opening of a cursor builds (its name, its DECLARE, its FETCH).
QByteArray joined(std::initializer_list<QByteArrayView> parts);

struct ResultFree {
    void operator()(pg_result* r) const;
};
using Result = std::unique_ptr<pg_result, ResultFree>;

// A cursor of the session whose server-side cursor is still open.
class OpenCursor {
public:
    virtual ~OpenCursor() = default;
    // Reads every row still on the server into the cursor's own memory and
    // closes the server-side cursor, before its transaction ends.
    virtual void keepRest() = 0;
    // The connection is gone: what was not read yet cannot be.
    virtual void connectionLost() = 0;
};

// The server connection that a PostgresConnection and its cursors share (a
// cursor may outlive its connection object). Every failure is a worded
// DatabaseError (PgErrors.h) without the password. A connection that is
// lost outside a transaction is made again by the next statement; one lost
// inside a transaction refuses every statement until it is rolled back.
class PgSession {
public:
    // `server`: a libpq URI or "host=... dbname=..." text; user and
    // password, when given, override what it names. A lock wait longer
    // than `lockTimeoutMs` fails (ORA-00054); below 0 a lock is waited for
    // as long as it is held, as Oracle waits.
    PgSession(const QString& server, const QString& user, const QString& password, int lockTimeoutMs = -1);
    // Starts what libpq's first password exchange starts: OpenSSL, whose
    // random generator draws the exchange's nonce (its configuration read,
    // the generator seeded). Thread-safe; OpenSSL starts once.
    static void prepareClientLibrary();
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Runs one statement; raises the worded error when the server refuses it.
    Result run(const QByteArray& sql, const BoundValues* values = nullptr);
    // One statement of a round trip: its text and its values, if any.
    struct TripStatement {
        QByteArray sql;
        const BoundValues* values = nullptr;
    };
    // Runs the statements in order in one round trip to the server (libpq's
    // pipeline mode) and returns their results. The first one the server
    // refuses raises its worded error; the ones after it are not run, and a
    // transaction that they are in is left for the caller to end.
    std::vector<Result> runInOneTrip(const std::vector<TripStatement>& statements);
    // Runs the statements in a transaction of their own, begun and committed
    // in the same round trip, with their own values and then `params`
    // (statementValues), and returns their results; a failure rolls every
    // one of them back.
    std::vector<Result> runInOwnTransaction(const std::vector<PgStatement>& statements, const ParamList& params = {});
    // Has the server read one statement without running it; raises the
    // worded error when the server refuses it.
    void prepareOnly(const QByteArray& sql, const BoundValues& values);
    // Runs a text of several statements of the server's own SQL at once.
    void runScript(const QByteArray& sql);
    // Runs `work` so that its failure leaves an open transaction as it was
    // before (a savepoint around it), as a failed statement does in Oracle.
    // The driver's own read transaction that holds no cursor but `self`
    // (the cursor that runs `work`, if any) needs none: a failure there
    // harms no one else's reading or writing, and ends that transaction.
    void guarded(const std::function<void()>& work, const OpenCursor* self = nullptr);
    // Runs cleanup SQL whose own failure must not hide another error.
    void runQuietly(const char* sql);
    // Checks the connection before a statement: makes it again when it was
    // lost outside a transaction, else raises.
    void ensureConnected();
    // Statements that a connection made again runs first, in one
    // transaction, as the old one had run them: the role the session had
    // enabled (a new server session has none). Their own values (the role's
    // password) stay in memory only and are masked in every message.
    void runOnReconnect(const PgTranslation& translation);

    bool transactionOpen() const;
    bool userTransaction = false; // begun by startTransaction
    bool readTransaction = false; // begun by the driver for its cursors
    bool lostInTransaction = false; // lost while a transaction was open
    // Runs on a connection made again, before the statement that found it
    // lost (PostgresConnection::setSessionPreparation).
    std::function<void()> afterReconnect;

    QByteArray newCursorName();
    void addCursor(OpenCursor* cursor);
    // The cursor closed its server-side cursor: the driver's own read
    // transaction ends with the last one.
    void removeCursor(OpenCursor* cursor);
    // Closes the cursor's server-side cursor `name`: when it is the last
    // cursor of the driver's own read transaction, by ending that
    // transaction (which closes it), else with CLOSE.
    void closeCursor(OpenCursor* cursor, const QByteArray& name);
    // Ends the driver's own read transaction when no cursor, savepoint or
    // caller's transaction needs it: the COMMIT is sent, and its answer read
    // when the session next talks to the server.
    void endIdleReadTransaction();
    // Every open cursor keeps its rest in memory (before a transaction ends).
    void keepRestOfCursors();

    // A text leaving the driver, with the passwords masked.
    QString masked(const QString& text) const;

private:
    void configure();
    bool holdsNothingBut(const OpenCursor* self) const;
    bool readTransactionIdle() const;
    void commitWithoutWaiting();
    void collectCommit();
    bool send(const TripStatement& statement);
    void prepareAgain();
    // Runs `work` with the session's statements kept from preparing it again.
    void whilePreparing(const std::function<void()>& work);
    void restoreSession();
    [[noreturn]] void raiseFailure(pg_result* result, const QByteArray& sql);

    pg_conn* conn_ = nullptr;
    QStringList secrets_;
    std::vector<OpenCursor*> cursors_;
    int cursorCount_ = 0;
    int guardDepth_ = 0;
    bool preparing_ = false;     // afterReconnect is running
    bool unprepared_ = false;    // made again, and not prepared yet
    bool commitInFlight_ = false; // the read transaction's COMMIT, its answer not read yet
    int lockTimeoutMs_ = -1;
    std::vector<PgStatement> onReconnect_;
};

} // namespace vdb::postgres
