#include "PgErrors.h"

#include <libpq-fe.h>

namespace vdb::postgres {

namespace {

QString field(const pg_result* result, int code)
{
    const char* text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// SCHEMA.NAME in upper case, as Oracle names its objects.
QString objectName(const QString& schema, const QString& name)
{
    return (schema.isEmpty() ? name : schema + u'.' + name).toUpper();
}

} // namespace

ServerError serverError(const pg_result* result)
{
    ServerError e;
    if (!result) return e;
    e.sqlState = field(result, PG_DIAG_SQLSTATE);
    e.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    e.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    e.schema = field(result, PG_DIAG_SCHEMA_NAME);
    e.table = field(result, PG_DIAG_TABLE_NAME);
    e.column = field(result, PG_DIAG_COLUMN_NAME);
    e.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    if (e.message.isEmpty()) e.message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    return e;
}

QString oracleWording(const ServerError& e)
{
    const QString constraint = objectName(e.schema, e.constraint);
    const QString& s = e.sqlState;
    QString oracle;
    if (s == QLatin1String("23505")) {
        oracle = QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(constraint);
    } else if (s == QLatin1String("23514")) {
        oracle = QStringLiteral("ORA-02290: check constraint (%1) violated").arg(constraint);
    } else if (s == QLatin1String("23502")) {
        oracle = QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(objectName(e.schema, e.table + u'.' + e.column));
    } else if (s == QLatin1String("23503")) {
        // The server reports the side that broke the rule: a delete or
        // update of the referenced row ("update or delete on table ...")
        // leaves rows behind; anything else misses its parent.
        const bool childFound = e.message.startsWith(QLatin1String("update or delete"));
        oracle = childFound ? QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(constraint)
                            : QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(constraint);
    } else if (s == QLatin1String("22P02")) {
        oracle = QStringLiteral("ORA-01722: invalid number");
    } else if (s == QLatin1String("22001")) {
        oracle = QStringLiteral("ORA-12899: value too large for column");
    } else if (s == QLatin1String("22003")) {
        oracle = QStringLiteral("ORA-01438: value larger than specified precision allowed for this column");
    } else if (s == QLatin1String("40P01")) {
        oracle = QStringLiteral("ORA-00060: deadlock detected while waiting for resource");
    } else if (s == QLatin1String("40001")) {
        oracle = QStringLiteral("ORA-08177: can't serialize access for this transaction");
    } else if (s == QLatin1String("42P01")) {
        oracle = QStringLiteral("ORA-00942: table or view does not exist");
    } else if (s == QLatin1String("42703") || s == QLatin1String("42883")) {
        oracle = QStringLiteral("ORA-00904: invalid identifier");
    } else if (s == QLatin1String("42P07") || s == QLatin1String("42710")) {
        oracle = QStringLiteral("ORA-00955: name is already used by an existing object");
    } else if (s == QLatin1String("42501")) {
        oracle = QStringLiteral("ORA-01031: insufficient privileges");
    } else if (s == QLatin1String("42601")) {
        oracle = QStringLiteral("ORA-00900: invalid SQL statement");
    } else if (s == QLatin1String("22012")) {
        oracle = QStringLiteral("ORA-01476: divisor is equal to zero");
    } else if (s == QLatin1String("55P03")) {
        oracle = QStringLiteral("ORA-00054: resource busy");
    } else if (s.startsWith(QLatin1String("57P")) || s.startsWith(QLatin1String("08"))) {
        return lostConnectionWording(e.message);
    }
    if (oracle.isEmpty()) return e.message;
    return oracle + QStringLiteral(" (") + e.message + u')';
}

QString lostConnectionWording(const QString& reason)
{
    return QStringLiteral("ORA-03113: end-of-file on communication channel (the connection to the database server was lost: %1)")
        .arg(reason.trimmed());
}

QString notConnectedWording(const QString& reason)
{
    return QStringLiteral("ORA-03114: not connected to the database server; connecting again failed: %1").arg(reason.trimmed());
}

QString logonWording(const QString& reason)
{
    const bool refused = reason.contains(QLatin1String("password")) || reason.contains(QLatin1String("authentication"))
        || reason.contains(QLatin1String("role \""));
    if (refused) return QStringLiteral("ORA-01017: invalid username/password; logon denied (%1)").arg(reason.trimmed());
    return QStringLiteral("ORA-12541: cannot connect to the database server (%1)").arg(reason.trimmed());
}

QString withoutSecret(QString text, const QString& secret)
{
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("********"));
    return text;
}

} // namespace vdb::postgres
