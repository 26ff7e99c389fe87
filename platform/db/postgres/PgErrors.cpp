/*
 * Turns a failed libpq result into one line of text that begins with an Oracle error number. The
 * result is first copied into a plain ServerError, so the wording works on strings and needs no
 * live result. The wording tries the narrowest reading first: a missing sequence, then a lost
 * connection, then a constraint, then a table of fixed texts, and last the server's own message.
 * Connection and logon failures have no SQLSTATE to go by here and are worded from the reason text
 * alone.
 */
#include "PgErrors.h"

#include <libpq-fe.h>

#include <QRegularExpression>

namespace vdb::postgres {

namespace {

QString field(const pg_result* result, int code)
{
    // libpq gives null for a field the error does not carry, which becomes an empty string here,
    // so callers test with isEmpty().
    const char* text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// SCHEMA.NAME in upper case, as Oracle names its objects.
QString objectName(const QString& schema, const QString& name)
{
    // Schema "vorta" and name "pk_x" give "VORTA.PK_X"; without a schema there is no leading dot.
    return (schema.isEmpty() ? name : schema + u'.' + name).toUpper();
}

} // namespace

ServerError serverError(const pg_result* result)
{
    ServerError e;
    // With no result at all every field stays empty, and raiseFailure relies on that when libpq
    // returned null.
    if (!result) return e;
    e.sqlState = field(result, PG_DIAG_SQLSTATE);
    e.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    e.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    e.schema = field(result, PG_DIAG_SCHEMA_NAME);
    e.table = field(result, PG_DIAG_TABLE_NAME);
    e.column = field(result, PG_DIAG_COLUMN_NAME);
    e.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    // A result without a primary message field still has libpq's formatted text, which ends in a
    // line break, hence the trimming.
    if (e.message.isEmpty()) e.message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    return e;
}

namespace {

// Server states whose Oracle error names nothing of the statement.
struct PlainState {
    const char* state;
    const char* oracle;
};
// Matched on the full five characters. 42P01 stands here for tables; a missing sequence has the
// same state and must be picked out before this list is searched.
const PlainState plainStates[] = {
    {"22P02", "ORA-01722: invalid number"},
    {"22001", "ORA-12899: value too large for column"},
    {"22003", "ORA-01438: value larger than specified precision allowed for this column"},
    {"22012", "ORA-01476: divisor is equal to zero"},
    {"40P01", "ORA-00060: deadlock detected while waiting for resource"},
    {"40001", "ORA-08177: can't serialize access for this transaction"},
    {"42P01", "ORA-00942: table or view does not exist"},
    {"42703", "ORA-00904: invalid identifier"},
    {"42883", "ORA-00904: invalid identifier"},
    {"42P07", "ORA-00955: name is already used by an existing object"},
    {"42710", "ORA-00955: name is already used by an existing object"},
    {"42501", "ORA-01031: insufficient privileges"},
    {"42601", "ORA-00900: invalid SQL statement"},
    {"55P03", "ORA-00054: resource busy"},
};

// The Oracle error of a state that names a constraint or a column; empty
// for any other state.
QString constraintWording(const ServerError& e)
{
    const QString constraint = objectName(e.schema, e.constraint);
    const QString& s = e.sqlState;
    if (s == QLatin1String("23505")) return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(constraint);
    if (s == QLatin1String("23514")) return QStringLiteral("ORA-02290: check constraint (%1) violated").arg(constraint);
    // A NOT NULL failure is told by its column, so the table and column take the place of the
    // constraint: "VORTA.ORDERS.ID".
    if (s == QLatin1String("23502"))
        return QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(objectName(e.schema, e.table + u'.' + e.column));
    if (s != QLatin1String("23503")) return {};
    // The server reports the side that broke the rule: a delete or update of
    // the referenced row ("update or delete on table ...") leaves rows
    // behind; anything else misses its parent.
    if (e.message.startsWith(QLatin1String("update or delete")))
        return QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(constraint);
    return QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(constraint);
}

// A missing relation that the statement draws from as a sequence, as the
// dialect writes a draw:  NEXTVAL('VORTA_PCP.SQ_X'); or a draw from what is
// no sequence, which Oracle tells alike.
bool drawsMissingSequence(const ServerError& e, const QString& sql)
{
    // 42809 is the state for any object of the wrong kind, so the end of the message has to
    // confirm that a sequence was meant.
    if (e.sqlState == QLatin1String("42809") && e.message.endsWith(QLatin1String("is not a sequence"))) return true;
    static const QRegularExpression draw(QStringLiteral("(?:NEXTVAL|CURRVAL)\\('([^']+)'\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\" does not exist"));
    if (e.sqlState != QLatin1String("42P01")) return false;
    // Empty when the message has another form; it then equals no draw, because the draw pattern
    // needs at least one character between the quotes.
    const QString missing = relation.match(e.message).captured(1);
    // A statement may draw from several sequences, so each draw is compared. Case is ignored
    // because the statement may say VORTA_PCP.SQ_X where the server reports vorta_pcp.sq_x.
    for (auto it = draw.globalMatch(sql); it.hasNext();)
        if (it.next().captured(1).compare(missing, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

QString oracleWording(const ServerError& e, const QString& sql)
{
    // Has to come before the table of plain states, which would word the same 42P01 as a missing
    // table.
    if (drawsMissingSequence(e, sql))
        return QStringLiteral("ORA-02289: sequence does not exist (") + e.message + u')';
    // Class 08 holds the connection exceptions, and the 57P states include a shutdown by the
    // administrator, so both read as a lost connection even though the server sent a proper error.
    if (e.sqlState.startsWith(QLatin1String("57P")) || e.sqlState.startsWith(QLatin1String("08")))
        return lostConnectionWording(e.message);
    QString oracle = constraintWording(e);
    // Fills the text just while it is empty, so a constraint's wording is kept and the first
    // matching row wins.
    for (const PlainState& plain : plainStates)
        if (oracle.isEmpty() && e.sqlState == QLatin1String(plain.state)) oracle = QString::fromLatin1(plain.oracle);
    if (oracle.isEmpty()) return e.message;
    // Division by zero gives "ORA-01476: divisor is equal to zero (division by zero)".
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
    // The cause is read from libpq's text: 'role "x" does not exist' counts as a refused logon,
    // while "Connection refused" matches none of these and becomes ORA-12541.
    const bool refused = reason.contains(QLatin1String("password")) || reason.contains(QLatin1String("authentication"))
        || reason.contains(QLatin1String("role \""));
    if (refused) return QStringLiteral("ORA-01017: invalid username/password; logon denied (%1)").arg(reason.trimmed());
    return QStringLiteral("ORA-12541: cannot connect to the database server (%1)").arg(reason.trimmed());
}

QString withoutSecret(QString text, const QString& secret)
{
    // Replacing an empty string would put the mask between all characters of the text, so an empty
    // secret is skipped. The mask has a fixed length and does not show how long the secret is.
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("********"));
    return text;
}

} // namespace vdb::postgres
