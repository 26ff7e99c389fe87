#pragma once

#include <QString>

struct pg_conn;
struct pg_result;

namespace vdb::postgres {

// The parts of a server error that its wording needs, as libpq reports them.
struct ServerError {
    QString sqlState;   // five characters; empty when the server sent none
    QString message;    // the server's primary text
    QString detail;
    QString schema;     // of the table or constraint the error names
    QString table;
    QString column;
    QString constraint;
};

// Reads the fields of a failed result.
ServerError serverError(const pg_result* result);

// The error worded as Oracle's, the number first ("ORA-00001: unique
// constraint (VORTA.PK_X) violated"), followed by the server's own text
// where Oracle's names nothing more. A state without an Oracle number of its
// own keeps the server's text alone.
// `sql`, the statement that failed, tells a sequence it draws that does not
// exist (ORA-02289) from a missing table.
QString oracleWording(const ServerError& e, const QString& sql = {});

// A connection gone while a statement ran (the server ended it, the socket
// closed): Oracle's end-of-file message, with the server's reason.
QString lostConnectionWording(const QString& reason);

// The connection is gone and could not be made again.
QString notConnectedWording(const QString& reason);

// A refused logon (wrong user or password) or a server that cannot be
// reached; `reason` is libpq's text.
QString logonWording(const QString& reason);

// `text` with every occurrence of `secret` masked; used on every text that
// leaves the driver, so that no password reaches a message or a log.
QString withoutSecret(QString text, const QString& secret);

} // namespace vdb::postgres
