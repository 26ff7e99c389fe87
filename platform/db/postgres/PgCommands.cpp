/*
 * Turns two kinds of Oracle statement into commands the server runs itself: a lone dotted name
 * becomes a CALL, and SET ROLE becomes one statement, or three when it carries a password. A
 * statement of another kind is left to the caller, but a malformed SET ROLE throws.
 */
#include "PgCommands.h"

#include "../Errors.h"
#include "../oracle/OracleReading.h"

namespace vdb::postgres {

namespace {

using Kind = SqlToken::Kind;
using oracle::size;

const QString roleValue = QStringLiteral("vdb$role");
const QString passwordValue = QStringLiteral("vdb$role_password");

PgStatement command(const QString& text, const QStringList& paramNames, const ParamList& values)
{
    PgStatement st;
    st.text = text;
    st.paramNames = paramNames;
    st.ownValues = values;
    return st;
}

} // namespace

SqlTokens procedureCall(const SqlTokens& t)
{
    const std::vector<int> sig = significantIn(t, {0, size(t)});
    if (sig.empty() || !startsChain(t, sig[0])) return t;
    const NameChain chain = readChain(t, sig[0]);
    // A name of one part is no call here, so a bare word such as COMMIT stays as it is.
    if (chain.parts.size() < 2) return t;
    int end = chain.end;
    const int open = nextSignificant(t, chain.end, size(t));
    const bool withArguments = open < size(t) && isSymbol(t[size_t(open)], "(");
    if (withArguments) end = matchingClose(t, open, size(t)) + 1;
    // Anything significant after the name or its arguments makes this another statement: a.b(1) +
    // 2 is returned untouched.
    if (end > size(t) || nextSignificant(t, end, size(t)) < size(t)) return t;
    SqlTokens out;
    oracle::appendSql(out, QStringLiteral("CALL "));
    oracle::append(out, t, {chain.begin, end});
    if (!withArguments) oracle::appendSql(out, QStringLiteral("()"));
    return out;
}

bool setRoleStatements(const SqlTokens& t, PgTranslation& out)
{
    const std::vector<int> sig = significantIn(t, {0, size(t)});
    if (sig.size() < 3 || !isWord(t[size_t(sig[0])], "SET") || !isWord(t[size_t(sig[1])], "ROLE")) return false;
    const SqlToken& role = t[size_t(sig[2])];
    // The name is written into the text of SET ROLE, which takes no bound value, so only a single
    // name token may pass.
    if (role.kind != Kind::Word && role.kind != Kind::QuotedName)
        throw DatabaseError(QStringLiteral("ORA-01919: role does not exist"));
    const QString setRole = QStringLiteral("SET ROLE ") + role.text;
    out.setsRole = true;
    const bool withPassword = sig.size() > 4 && isWord(t[size_t(sig[3])], "IDENTIFIED") && isWord(t[size_t(sig[4])], "BY");
    if (!withPassword) {
        if (sig.size() > 3) throw DatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"));
        out.statements.push_back(command(setRole, {}, {}));
        return true;
    }
    // The password is taken as written, as the embedded engine takes it.
    QString password = spanText(t, {sig[4] + 1, size(t)}).trimmed();
    // One outer pair of double quotes is dropped, and the length check keeps a lone quote as the
    // password.
    if (password.size() >= 2 && password.startsWith(u'"') && password.endsWith(u'"'))
        password = password.mid(1, password.size() - 2);
    const ParamList values{{roleValue, Variant(namePartText(role))}, {passwordValue, Variant(password)}};
    // The three statements must succeed or fail together, and in this order: SET ROLE needs the
    // membership that the first call grants and the last one ends.
    out.atomic = true;
    out.secrets << password;
    out.statements.push_back(
        command(QStringLiteral("CALL VORTA_ACESSO.HABILITA_PAPEL($1, $2)"), {roleValue, passwordValue}, values));
    out.statements.push_back(command(setRole, {}, {}));
    out.statements.push_back(command(QStringLiteral("CALL VORTA_ACESSO.REVOGA_PAPEL($1)"), {roleValue}, values));
    return true;
}

} // namespace vdb::postgres
