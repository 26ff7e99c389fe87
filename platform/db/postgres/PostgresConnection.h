#pragma once

#include "../Driver.h"
#include "../KeptTranslations.h"
#include "../TranslationCache.h"
#include "PostgresDialect.h"

#include <memory>

namespace vdb::postgres {

class PgSession;
struct BoundValues;

// A connection to a PostgreSQL server over libpq, spoken to in the Oracle
// dialect (PostgresDialect.h). Opening parameters: "SERVER NAME" (a libpq
// URI or "host=... dbname=..." text), "USER NAME" and "PASSWORD", which
// override what the server text names; "BUSY TIMEOUT" (milliseconds, 10000
// unless given, as on the embedded engine) bounds a wait for a lock
// (ORA-00054). No message of the driver ever holds the password.
//
// Read consistency: a cursor is a server-side cursor in a transaction (the
// caller's, or a read transaction the driver begins when there is none) and
// yields its statement's snapshot, whatever this or another connection
// writes meanwhile. Before the connection ends a transaction (commit,
// rollback, or a write outside the caller's transaction, which first ends
// the driver's read transaction), the dataset readers read their rest
// (settleReads) and the cursors still open keep theirs in memory.
//
// Every statement run inside a transaction runs under a savepoint, so that
// a failing one leaves the transaction as it was, as in Oracle (the
// driver's read transaction holding nothing else needs none). A lost
// connection is a DatabaseError (ORA-03113); the next statement connects
// again, and prepares the new session as setSessionPreparation says, unless
// a transaction was open: then every statement is refused until the caller
// rolls back.
//
// open() does not run a statement without rows: the server reads it, so
// that what it finds wrong with it is the error (as the embedded engine
// reports it), and it is then refused ("The statement returns no rows").
class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const QStringList& params);
    ~PostgresConnection() override;

    std::unique_ptr<Cursor> open(const QString& sql, const ParamList& params) override;
    int execute(const QString& sql, const ParamList& params) override;

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    QString translate(const QString& sql) override;
    void setSessionPreparation(std::function<void(Connection&)> prepare) override;
    void executeNative(const QString& script) override;

private:
    std::shared_ptr<const PgTranslation> translation(const QString& sql);
    int run(const PgStatement& statement, const ParamList& params);
    int runInOwnTransaction(const std::vector<PgStatement>& statements, const ParamList& params);
    [[noreturn]] void refuseWithoutRows(const PgStatement& statement, const BoundValues& values);
    void endReadTransaction();

    std::shared_ptr<PgSession> session_;
    TranslationCache<PgTranslation> translations_;
    // What processes before kept of the translations that depend on their
    // text alone.
    KeptTranslations keptTranslations_;
};

} // namespace vdb::postgres
