#include "PostgresDialect.h"

#include "../Errors.h"
#include "../SqlLexer.h"

namespace vdb::postgres {

namespace {

using Kind = SqlToken::Kind;
using Tokens = SqlTokens;

struct PassContext {
    QStringList params; // filled by the parameter pass: the name of $1, $2, ...
};

using PassFunction = Tokens (*)(const Tokens&, PassContext&);

struct Pass {
    const char* name;
    PassFunction run;
};

int size(const Tokens& t)
{
    return int(t.size());
}

SqlToken token(Kind kind, const QString& text)
{
    return {kind, text, 0};
}

void appendSql(Tokens& out, const QString& sql)
{
    const Tokens more = tokenizeSql(sql);
    out.insert(out.end(), more.begin(), more.end());
}

QString joined(const Tokens& t)
{
    QString out;
    for (const SqlToken& tok : t) out += tok.text;
    return out;
}

// '' is NULL in Oracle, wherever it is written:
//   where cidade = ''  ->  where cidade = NULL
Tokens emptyTextIsNull(const Tokens& t, PassContext&)
{
    Tokens out = t;
    for (SqlToken& tok : out)
        if (tok.kind == Kind::String && tok.text == QLatin1String("''")) tok = token(Kind::Word, QStringLiteral("NULL"));
    return out;
}

// A quoted name in capitals is how Oracle spells an unquoted name; the
// server stores unquoted names in lower case:
//   "VDB$A1_1"  ->  "vdb$a1_1"
Tokens foldedQuotedNames(const Tokens& t, PassContext&)
{
    Tokens out = t;
    for (SqlToken& tok : out)
        if (tok.kind == Kind::QuotedName && tok.text == tok.text.toUpper()) tok.text = tok.text.toLower();
    return out;
}

// Oracle's one-row table:   from dual  ->  from (SELECT 'X' AS dummy) dual
Tokens dualTable(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        const int previous = previousSignificant(t, i - 1);
        if (isWord(t[i], "DUAL") && startsChain(t, i) && previous >= 0 && isWord(t[previous], "FROM")
            && readChain(t, i).parts.size() == 1) {
            appendSql(out, QStringLiteral("(SELECT 'X' AS dummy) dual"));
            continue;
        }
        out.push_back(t[i]);
    }
    return out;
}

// Named parameters become numbered ones, the same name (any case) the same
// number:   where id = :id or pai = :ID  ->  where id = $1 or pai = $1
Tokens numberedParameters(const Tokens& t, PassContext& c)
{
    Tokens out = t;
    for (SqlToken& tok : out) {
        if (tok.kind != Kind::Parameter) continue;
        const QString name = tok.text.mid(1);
        int index = -1;
        for (int i = 0; i < c.params.size() && index < 0; ++i)
            if (c.params[i].compare(name, Qt::CaseInsensitive) == 0) index = i;
        if (index < 0) {
            c.params << name;
            index = int(c.params.size()) - 1;
        }
        tok = token(Kind::Parameter, u'$' + QString::number(index + 1));
    }
    return out;
}

// Passes that write PostgreSQL's SQL, in order.
const Pass postgresPasses[] = {
    {"'' is NULL", emptyTextIsNull},
    {"folded quoted names", foldedQuotedNames},
    {"DUAL", dualTable},
    {"numbered parameters", numberedParameters},
};

bool returnsRows(const Tokens& t)
{
    const int first = nextSignificant(t, 0, size(t));
    return first < size(t)
        && (isWord(t[first], "SELECT") || isWord(t[first], "WITH") || isWord(t[first], "VALUES")
            || isSymbol(t[first], "("));
}

PgStatement translateStatement(const Tokens& statement)
{
    PassContext c;
    Tokens t = statement;
    for (const Pass& pass : postgresPasses) t = pass.run(t, c);
    PgStatement st;
    st.text = joined(t).trimmed();
    st.paramNames = c.params;
    st.returnsRows = returnsRows(statement);
    return st;
}

} // namespace

QString PgTranslation::text() const
{
    QStringList parts;
    for (const PgStatement& st : statements) parts << st.text;
    return parts.join(QStringLiteral(";\n"));
}

PgTranslation translateForPostgres(const QString& sql)
{
    PgTranslation out;
    const Tokens t = tokenizeSql(sql);
    for (const TokenSpan unit : splitOutsideParentheses(t, {0, size(t)}, [&](int i) { return isSymbol(t[i], ";"); })) {
        if (significantIn(t, unit).empty()) continue;
        out.statements.push_back(translateStatement(Tokens(t.begin() + unit.begin, t.begin() + unit.end)));
    }
    return out;
}

} // namespace vdb::postgres
