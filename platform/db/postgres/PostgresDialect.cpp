#include "PostgresDialect.h"

#include "../Errors.h"
#include "../SqlLexer.h"
#include "../oracle/OracleReading.h"
#include "../oracle/SharedWriters.h"
#include "PgCommands.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vdb::postgres {

namespace {

using Kind = SqlToken::Kind;
using Tokens = SqlTokens;
using oracle::append;
using oracle::appendFlat;
using oracle::appendSql;
using oracle::size;
using oracle::token;

struct PassContext {
    QStringList params; // filled by the parameter pass: the name of $1, $2, ...
};

using PassFunction = Tokens (*)(const Tokens&, PassContext&);

struct Pass {
    const char* name;
    PassFunction run;
};

// --- calls ---------------------------------------------------------------------

// Runs `write` on each call of `function` (an undotted name followed by its
// arguments), the calls inside its arguments rewritten first; `write`
// appends the call's new tokens.
template <typename Write> Tokens rewriteCalls(const Tokens& t, const char* function, Write write)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t);) {
        const int open = nextSignificant(t, i + 1, size(t));
        if (isWord(t[i], function) && startsChain(t, i) && readChain(t, i).parts.size() == 1 && open < size(t)
            && isSymbol(t[open], "(")) {
            const int close = matchingClose(t, open, size(t));
            std::vector<Tokens> args;
            if (!significantIn(t, {open + 1, close}).empty())
                for (const TokenSpan a : splitAtCommas(t, {open + 1, close}))
                    args.push_back(rewriteCalls(Tokens(t.begin() + a.begin, t.begin() + a.end), function, write));
            write(args, out);
            i = close + 1;
            continue;
        }
        out.push_back(t[i++]);
    }
    return out;
}

// (argument), its blanks and comments flattened.
void appendArgument(Tokens& out, const Tokens& arg)
{
    out.push_back(token(Kind::Symbol, QStringLiteral("(")));
    appendFlat(out, arg, {0, size(arg)});
    out.push_back(token(Kind::Symbol, QStringLiteral(")")));
}

void appendCall(Tokens& out, const QString& function, const std::vector<Tokens>& args)
{
    appendSql(out, function + u'(');
    for (size_t k = 0; k < args.size(); ++k) {
        if (k) appendSql(out, QStringLiteral(", "));
        appendFlat(out, args[k], {0, size(args[k])});
    }
    appendSql(out, QStringLiteral(")"));
}

void checkArguments(const std::vector<Tokens>& args, size_t least, size_t most)
{
    if (args.size() < least) throw DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
    if (args.size() > most) throw DatabaseError(QStringLiteral("ORA-00939: too many arguments for function"));
}

// A whole number of 1 or more written as such.
bool isPositiveWholeNumber(const Tokens& arg)
{
    const std::vector<int> sig = significantIn(arg, {0, size(arg)});
    bool ok = false;
    return sig.size() == 1 && arg[size_t(sig[0])].kind == Kind::Number && arg[size_t(sig[0])].text.toInt(&ok) >= 1 && ok;
}

// --- the passes ------------------------------------------------------------------

// --- names of computed columns ------------------------------------------------

// A select-list item the server names as Oracle does: a column, `*`, or
// one with an alias of its own.
bool namedByServer(const Tokens& t, TokenSpan item)
{
    const std::vector<int> sig = significantIn(t, item);
    if (sig.empty() || isSymbol(t[size_t(sig.back())], "*")) return true;
    return oracle::isBareName(t, item) || oracle::hasAlias(t, item);
}

// A computed column without an alias gets Oracle's name for it, which the
// server would not give ("count" for COUNT(*)):
//   select count(*), nvl(a, 0) n from t  ->  select count(*) AS "COUNT(*)", nvl(a, 0) n from t
Tokens expressionNames(const Tokens& t, PassContext&)
{
    return oracle::withItemAliases(t, [&](TokenSpan item) {
        return namedByServer(t, item) ? QString() : oracle::oracleColumnName(t, item);
    });
}

// a || b reads NULL as an empty text, as Oracle does; the server's concat()
// does, and NULLIF gives NULL back for an empty result, as Oracle has none:
//   nome || ' - ' || cidade  ->  NULLIF(concat(nome, ' - ', cidade), '')
// A parameter joined by || is text: concat() takes any type and would leave
// the server unable to tell the parameter's.
Tokens concatenation(const Tokens& t, PassContext&)
{
    Tokens typed;
    typed.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        const int before = previousSignificant(t, i - 1);
        const int after = nextSignificant(t, i + 1, size(t));
        const bool joined = (before >= 0 && isSymbol(t[size_t(before)], "||"))
            || (after < size(t) && isSymbol(t[size_t(after)], "||"));
        if (t[size_t(i)].kind == Kind::Parameter && joined) {
            appendSql(typed, QStringLiteral("CAST("));
            typed.push_back(t[size_t(i)]);
            appendSql(typed, QStringLiteral(" AS text)"));
        } else {
            typed.push_back(t[size_t(i)]);
        }
    }
    return oracle::rewriteConcatenation(typed, QStringLiteral("NULLIF(concat("), QStringLiteral("), '')"));
}

// An argument that gives the server no type of its own: a parameter or NULL.
bool hasNoTypeOfItsOwn(const Tokens& arg)
{
    const std::vector<int> sig = significantIn(arg, {0, size(arg)});
    return sig.size() == 1
        && (arg[size_t(sig[0])].kind == Kind::Parameter || isWord(arg[size_t(sig[0])], "NULL"));
}

// A number written out (12, -0.5), as a text of no type; empty for anything else.
QString numberAsUntypedText(const Tokens& arg)
{
    const std::vector<int> sig = significantIn(arg, {0, size(arg)});
    const bool signedNumber = sig.size() == 2
        && (isSymbol(arg[size_t(sig[0])], "-") || isSymbol(arg[size_t(sig[0])], "+"));
    if (sig.empty() || sig.size() > 2 || (sig.size() == 2 && !signedNumber)
        || arg[size_t(sig.back())].kind != Kind::Number)
        return {};
    QString text;
    for (const int k : sig) text += arg[size_t(k)].text;
    return u'\'' + text + u'\'';
}

// NVL is the standard COALESCE, of the type of its first argument, as in
// Oracle, which converts the second to it. The server gives a text of no
// type the other argument's type, so a number written as the second
// argument is written as one, which a text column then takes as a text:
//   nvl(a, b)  ->  COALESCE(a, b)        nvl(descricao, 0)  ->  COALESCE(descricao, '0')
// A first argument of no type of its own (a parameter, NULL) takes the
// second's, the number's.
Tokens nvlCalls(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, "NVL", [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 2, 2);
        const QString number = hasNoTypeOfItsOwn(args[0]) ? QString() : numberAsUntypedText(args[1]);
        if (number.isEmpty()) {
            appendCall(out, QStringLiteral("COALESCE"), args);
            return;
        }
        appendCall(out, QStringLiteral("COALESCE"), {args[0], {token(Kind::String, number)}});
    });
}

// TO_NUMBER of one argument reads a number's text, and refuses any other
// text with the server's invalid-number error (ORA-01722), as Oracle does:
//   to_number(:v)  ->  CAST((:v) AS numeric)
Tokens toNumberCalls(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, "TO_NUMBER", [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 1, 1);
        appendSql(out, QStringLiteral("CAST("));
        appendArgument(out, args[0]);
        appendSql(out, QStringLiteral(" AS numeric)"));
    });
}

// DECODE compares as Oracle does, NULL matching NULL:
//   decode(a, 1, 'x', 'y')  ->  CASE WHEN (a) IS NOT DISTINCT FROM (1) THEN ('x') ELSE ('y') END
Tokens decodeCalls(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, "DECODE", [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 3, 255);
        appendSql(out, QStringLiteral("CASE"));
        size_t k = 1;
        for (; k + 1 < args.size(); k += 2) {
            appendSql(out, QStringLiteral(" WHEN "));
            appendArgument(out, args[0]);
            appendSql(out, QStringLiteral(" IS NOT DISTINCT FROM "));
            appendArgument(out, args[k]);
            appendSql(out, QStringLiteral(" THEN "));
            appendArgument(out, args[k + 1]);
        }
        if (k < args.size()) {
            appendSql(out, QStringLiteral(" ELSE "));
            appendArgument(out, args[k]);
        }
        appendSql(out, QStringLiteral(" END"));
    });
}

// SUBSTR counts a negative start from the end and takes 0 as 1, and a
// length below 1 gives nothing, as in Oracle:
//   substr(a, :p, :n)  ->  substr(a, CASE WHEN ... END, GREATEST(CAST((:n) AS integer), 0))
// A start written as a whole number of 1 or more is kept as it is.
Tokens substrCalls(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, "SUBSTR", [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 2, 3);
        if (isPositiveWholeNumber(args[1]) && (args.size() == 2 || isPositiveWholeNumber(args[2]))) {
            appendCall(out, QStringLiteral("substr"), args);
            return;
        }
        Tokens start;
        appendSql(start, QStringLiteral("CASE WHEN CAST("));
        appendArgument(start, args[1]);
        appendSql(start, QStringLiteral(" AS integer) < 0 THEN length("));
        appendArgument(start, args[0]);
        appendSql(start, QStringLiteral(") + CAST("));
        appendArgument(start, args[1]);
        appendSql(start, QStringLiteral(" AS integer) + 1 WHEN CAST("));
        appendArgument(start, args[1]);
        appendSql(start, QStringLiteral(" AS integer) = 0 THEN 1 ELSE CAST("));
        appendArgument(start, args[1]);
        appendSql(start, QStringLiteral(" AS integer) END"));
        std::vector<Tokens> written{args[0], start};
        if (args.size() == 3) {
            Tokens length;
            appendSql(length, QStringLiteral("GREATEST(CAST("));
            appendArgument(length, args[2]);
            appendSql(length, QStringLiteral(" AS integer), 0)"));
            written.push_back(length);
        }
        appendCall(out, QStringLiteral("substr"), written);
    });
}

// RPAD and LPAD to a width written as a number give a text of that width,
// as in Oracle, where the server would give one of no stated width:
//   rpad(' ', 40)  ->  CAST(rpad(' ', 40) AS varchar(40))
template <const char* Function> Tokens paddedWidths(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, Function, [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 2, 3);
        const QString name = QString::fromLatin1(Function).toLower();
        if (!isPositiveWholeNumber(args[1])) {
            appendCall(out, name, args);
            return;
        }
        appendSql(out, QStringLiteral("CAST("));
        appendCall(out, name, args);
        appendSql(out, QStringLiteral(" AS varchar(%1))").arg(oracle::joined(args[1]).trimmed()));
    });
}
const char rpad[] = "RPAD";
const char lpad[] = "LPAD";

// UPPER and LOWER take a number as its text, as Oracle converts it (a
// search compares UPPER(column) of any column):
//   upper(id) LIKE '1%'  ->  upper(CAST((id) AS text)) LIKE '1%'
template <const char* Function> Tokens caseOfAnyValue(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, Function, [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 1, 1);
        appendSql(out, QString::fromLatin1(Function).toLower() + QStringLiteral("(CAST("));
        appendArgument(out, args[0]);
        appendSql(out, QStringLiteral(" AS text))"));
    });
}
const char upper[] = "UPPER";
const char lower[] = "LOWER";

// TO_DATE reads Oracle's formats; RRRR and RR are the server's YYYY and YY
// (two-digit years are taken nearest to 2020):
//   to_date(:d, 'DD/MM/RRRR')  ->  CAST(to_timestamp(:d, 'DD/MM/YYYY') AS timestamp(0))
Tokens toDateCalls(const Tokens& t, PassContext&)
{
    return rewriteCalls(t, "TO_DATE", [](const std::vector<Tokens>& args, Tokens& out) {
        checkArguments(args, 1, 3);
        appendSql(out, QStringLiteral("CAST("));
        if (args.size() == 1) {
            appendArgument(out, args[0]);
        } else {
            const std::vector<int> sig = significantIn(args[1], {0, size(args[1])});
            Tokens format;
            if (sig.size() == 1 && args[1][size_t(sig[0])].kind == Kind::String) {
                QString text = args[1][size_t(sig[0])].text;
                text.replace(QLatin1String("RRRR"), QLatin1String("YYYY"), Qt::CaseInsensitive)
                    .replace(QLatin1String("RR"), QLatin1String("YY"), Qt::CaseInsensitive);
                format.push_back(token(Kind::String, text));
            } else {
                appendSql(format, QStringLiteral("replace(replace("));
                appendArgument(format, args[1]);
                appendSql(format, QStringLiteral(", 'RRRR', 'YYYY'), 'RR', 'YY')"));
            }
            appendCall(out, QStringLiteral("to_timestamp"), {args[0], format});
        }
        appendSql(out, QStringLiteral(" AS timestamp(0))"));
    });
}

// Oracle's types are the server's:  VARCHAR2(10 CHAR) -> VARCHAR(10),
// NUMBER -> NUMERIC, DATE -> TIMESTAMP(0) (Oracle's DATE holds the time of
// day), CLOB -> TEXT, BLOB -> BYTEA; a DATE literal is a TIMESTAMP one.
Tokens oracleTypes(const Tokens& t, PassContext&)
{
    static const QHash<QString, QString> types = {{QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR")},
        {QStringLiteral("NVARCHAR2"), QStringLiteral("VARCHAR")}, {QStringLiteral("NUMBER"), QStringLiteral("NUMERIC")},
        {QStringLiteral("CLOB"), QStringLiteral("TEXT")}, {QStringLiteral("NCLOB"), QStringLiteral("TEXT")},
        {QStringLiteral("BLOB"), QStringLiteral("BYTEA")}};
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        const SqlToken& tok = t[size_t(i)];
        const bool bare = tok.kind == Kind::Word && startsChain(t, i) && readChain(t, i).parts.size() == 1;
        const int next = nextSignificant(t, i + 1, size(t));
        const auto type = bare ? types.constFind(tok.text.toUpper()) : types.constEnd();
        if (type != types.constEnd()) {
            out.push_back(token(Kind::Word, *type));
            // The width's unit: the server counts characters.
            if (next < size(t) && isSymbol(t[size_t(next)], "(")) {
                const int close = matchingClose(t, next, size(t));
                for (int k = i + 1; k <= close; ++k)
                    if (!isWord(t[size_t(k)], "CHAR") && !isWord(t[size_t(k)], "BYTE")) out.push_back(t[size_t(k)]);
                i = close;
            }
        } else if (bare && isWord(tok, "DATE")) {
            const bool literal = next < size(t) && t[size_t(next)].kind == Kind::String;
            out.push_back(token(Kind::Word, literal ? QStringLiteral("TIMESTAMP") : QStringLiteral("TIMESTAMP(0)")));
        } else {
            out.push_back(tok);
        }
    }
    return out;
}

// Sequence draws call the server's own nextval and currval.
Tokens sequenceDraws(const Tokens& t, PassContext&)
{
    return oracle::sequenceDraws(t, QString());
}

// SYSDATE is the statement's time to the second, the same for every row.
Tokens sysdateCalls(const Tokens& t, PassContext&)
{
    return oracle::sysdateCalls(t, QStringLiteral("CAST(date_trunc('second', statement_timestamp()) AS timestamp(0))"));
}

// Words that may follow a derived table where it has no alias.
bool endsFromItem(const SqlToken& t)
{
    static const QSet<QString> words = {QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"),
        QStringLiteral("UNION"), QStringLiteral("MINUS"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
        QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("INNER"),
        QStringLiteral("FULL"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("ON"),
        QStringLiteral("HAVING"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("FETCH"),
        QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("FOR"), QStringLiteral("WINDOW"),
        QStringLiteral("USING")};
    return t.kind == Kind::Word && words.contains(t.text.toUpper());
}

// Words between two entries of a FROM list that join them.
bool joinsNext(const SqlToken& t)
{
    return isWord(t, "LEFT") || isWord(t, "RIGHT") || isWord(t, "INNER") || isWord(t, "FULL") || isWord(t, "CROSS")
        || isWord(t, "NATURAL") || isWord(t, "JOIN");
}

// A subquery in FROM needs an alias on this server; one without gets its own:
//   select * from (select 1 n from dual)  ->  select * from (select 1 n from dual) vdb_from_1
Tokens derivedTableAliases(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    std::vector<bool> inFrom{false}; // per parenthesis level: in a FROM list
    std::vector<bool> derived{false}; // per level: a derived table of the FROM list
    int made = 0;
    for (int i = 0; i < size(t); ++i) {
        const SqlToken& tok = t[size_t(i)];
        out.push_back(tok);
        if (isSymbol(tok, "(")) {
            const int first = nextSignificant(t, i + 1, size(t));
            derived.push_back(inFrom.back() && first < size(t) && isWord(t[size_t(first)], "SELECT"));
            inFrom.push_back(false);
        } else if (isSymbol(tok, ")") && inFrom.size() > 1) {
            inFrom.pop_back();
            const bool wasDerived = derived.back();
            derived.pop_back();
            const int next = nextSignificant(t, i + 1, size(t));
            const bool aliased = next < size(t) && isNamePart(t[size_t(next)]) && !endsFromItem(t[size_t(next)]);
            if (wasDerived && !aliased) appendSql(out, QStringLiteral(" vdb_from_%1").arg(++made));
        } else if (isWord(tok, "FROM") || isWord(tok, "JOIN")) {
            inFrom.back() = true;
        } else if (isWord(tok, "SELECT") || isWord(tok, "SET") || (endsFromItem(tok) && !joinsNext(tok))) {
            inFrom.back() = false;
        }
    }
    return out;
}

// A row's address is the server's ctid, as text; in a select list without
// an alias it keeps Oracle's name:
//   select rowid, c.rowid x from t c where rowid = :r
//   -> select CAST(ctid AS text) AS rowid, CAST(c.ctid AS text) x from t c where CAST(ctid AS text) = :r
Tokens rowIds(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    std::vector<bool> inSelectList{false}; // per parenthesis level
    for (int i = 0; i < size(t);) {
        const SqlToken& tok = t[size_t(i)];
        if (isSymbol(tok, "(")) {
            inSelectList.push_back(false);
        } else if (isSymbol(tok, ")") && inSelectList.size() > 1) {
            inSelectList.pop_back();
        } else if (isWord(tok, "SELECT")) {
            inSelectList.back() = true;
        } else if (isWord(tok, "FROM")) {
            inSelectList.back() = false;
        }
        if (!startsChain(t, i)) {
            out.push_back(t[size_t(i++)]);
            continue;
        }
        const NameChain chain = readChain(t, i);
        if (chain.parts.size() > 2 || !isWord(t[size_t(chain.parts.back())], "ROWID")) {
            append(out, t, {chain.begin, chain.end});
            i = chain.end;
            continue;
        }
        appendSql(out, QStringLiteral("CAST("));
        if (chain.parts.size() == 2) append(out, t, {chain.begin, chain.parts.back()});
        appendSql(out, QStringLiteral("ctid AS text)"));
        const int next = nextSignificant(t, chain.end, size(t));
        if (inSelectList.back() && (next >= size(t) || isSymbol(t[size_t(next)], ",") || isWord(t[size_t(next)], "FROM")))
            appendSql(out, QStringLiteral(" AS rowid"));
        i = chain.end;
    }
    return out;
}

// The dotted names of two parts a statement names, in upper case: the
// tables (and schema-qualified names) it reads.
QSet<QString> twoPartNames(const Tokens& t)
{
    QSet<QString> names;
    for (int i = 0; i < size(t); ++i)
        if (startsChain(t, i) && readChain(t, i).parts.size() == 2) names.insert(readChain(t, i).name().toUpper());
    return names;
}

// A routine of a package, schema.package.routine, is the routine of the
// schema schema$package on this server, which reads three parts as
// database.schema.routine; one called without arguments gets its
// parentheses. Three parts whose first two name a table of the statement
// are that table's column, as in Oracle:
//   select vorta.pkg_vorta.get_empresa from dual  ->  select vorta$pkg_vorta.get_empresa() from dual
Tokens packagedRoutines(const Tokens& t, PassContext&)
{
    const QSet<QString> tables = twoPartNames(t);
    return oracle::rewriteChains(t, [&](const NameChain& chain, Tokens& out) {
        const auto quoted = [&](int part) { return t[size_t(part)].kind != Kind::Word; };
        if (chain.parts.size() != 3 || std::any_of(chain.parts.begin(), chain.parts.end(), quoted)
            || tables.contains((chain.names[0] + u'.' + chain.names[1]).toUpper())) return false;
        const int next = nextSignificant(t, chain.end, size(t));
        const bool called = next < size(t) && isSymbol(t[size_t(next)], "(");
        appendSql(out, QStringLiteral("%1$%2.%3%4").arg(t[size_t(chain.parts[0])].text, t[size_t(chain.parts[1])].text,
                           t[size_t(chain.parts[2])].text, called ? QString() : QStringLiteral("()")));
        return true;
    });
}

// A parameter that is only tested for NULL gives the server no type to
// take it as; it is taken as text, which is NULL exactly when the value is:
//   where :id is not null  ->  where CAST(:id AS text) is not null
Tokens parametersTestedForNull(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        const int next = nextSignificant(t, i + 1, size(t));
        if (t[size_t(i)].kind == Kind::Parameter && next < size(t) && isWord(t[size_t(next)], "IS")) {
            appendSql(out, QStringLiteral("CAST("));
            out.push_back(t[size_t(i)]);
            appendSql(out, QStringLiteral(" AS text)"));
        } else {
            out.push_back(t[size_t(i)]);
        }
    }
    return out;
}

// Oracle's one-row table:   from dual  ->  from (SELECT 'X' AS dummy) dual
Tokens dualTable(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        const int previous = previousSignificant(t, i - 1);
        if (isWord(t[size_t(i)], "DUAL") && startsChain(t, i) && readChain(t, i).parts.size() == 1 && previous >= 0
            && (isWord(t[size_t(previous)], "FROM") || isSymbol(t[size_t(previous)], ","))) {
            appendSql(out, QStringLiteral("(SELECT 'X' AS dummy) dual"));
            continue;
        }
        out.push_back(t[size_t(i)]);
    }
    return out;
}

// A quoted name in capitals is how Oracle spells an unquoted name; the
// server keeps unquoted names in lower case:   "VDB$A1_1"  ->  "vdb$a1_1"
Tokens foldedQuotedNames(const Tokens& t, PassContext&)
{
    Tokens out = t;
    for (SqlToken& tok : out)
        if (tok.kind == Kind::QuotedName && tok.text == tok.text.toUpper()) tok.text = tok.text.toLower();
    return out;
}

Tokens numberedParameters(const Tokens& t, PassContext& c)
{
    return oracle::numberedParameters(t, QStringLiteral("$"), c.params);
}

// Passes that write PostgreSQL's SQL, in order (the names of computed
// columns first, from Oracle's text; '' is NULL next, so that the '' the
// passes after it write stays). No pass orders NULLs: the server
// sorts them last in ascending and first in descending order, as Oracle does.
const Pass postgresPasses[] = {
    {"names of computed columns", expressionNames},
    {"'' is NULL", oracle::tokensOnly<oracle::emptyTextIsNull>},
    {"|| skips NULL", concatenation},
    {"NVL", nvlCalls},
    {"DECODE", decodeCalls},
    {"TO_NUMBER", toNumberCalls},
    {"SUBSTR", substrCalls},
    {"RPAD and LPAD widths", paddedWidths<rpad>},
    {"RPAD and LPAD widths", paddedWidths<lpad>},
    {"UPPER and LOWER of any value", caseOfAnyValue<upper>},
    {"UPPER and LOWER of any value", caseOfAnyValue<lower>},
    {"TO_DATE", toDateCalls},
    {"Oracle types", oracleTypes},
    {"division keeps fractions", oracle::tokensOnly<oracle::divisionKeepsFractions>},
    {"sequence draws", sequenceDraws},
    {"packaged routines", packagedRoutines},
    {"SYSDATE", sysdateCalls},
    {"MINUS", oracle::tokensOnly<oracle::minusIsExcept>},
    {"DELETE without FROM", oracle::tokensOnly<oracle::deleteWithoutFrom>},
    {"derived table aliases", derivedTableAliases},
    {"ROWID", rowIds},
    {"DUAL", dualTable},
    {"folded quoted names", foldedQuotedNames},
    {"parameters tested for NULL", parametersTestedForNull},
    {"numbered parameters", numberedParameters},
};

// --- texts written for DATE columns ----------------------------------------------

// A text that is a date in the layout the embedded engine stores dates in,
// 'YYYY-MM-DD HH24:MI:SS', the one layout its DATE columns take.
bool inStoredDateLayout(const SqlToken& literal)
{
    static const QRegularExpression layout(
        QStringLiteral("^'[0-9]{4}-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'$"));
    return layout.match(literal.text).hasMatch();
}

// A table's name as the server reads it: unquoted parts as written, and
// Oracle's quoted capitals in lower case.
QString serverTableName(const Tokens& t, const NameChain& chain)
{
    QStringList parts;
    for (const int part : chain.parts) {
        const SqlToken& tok = t[size_t(part)];
        parts << (tok.kind == Kind::QuotedName && tok.text == tok.text.toUpper() ? tok.text.toLower() : tok.text);
    }
    return parts.join(u'.');
}

// The column a name (or alias.name) in the span names, in capitals when
// unquoted, as Oracle folds it; empty for anything else.
QString columnNamed(const Tokens& t, TokenSpan span)
{
    const std::vector<int> sig = significantIn(t, span);
    if (sig.empty() || !startsChain(t, sig[0]) || readChain(t, sig[0]).end <= sig.back()) return {};
    const SqlToken& last = t[size_t(readChain(t, sig[0]).parts.back())];
    return last.kind == Kind::Word ? last.text.toUpper() : namePartText(last);
}

// The text literal the span holds alone ('' is NULL, no text); -1 when it
// holds anything else.
int loneText(const Tokens& t, TokenSpan span)
{
    const std::vector<int> sig = significantIn(t, span);
    return sig.size() == 1 && t[size_t(sig[0])].kind == Kind::String && t[size_t(sig[0])].text != QLatin1String("''")
        ? sig[0]
        : -1;
}

struct WrittenText {
    QString column;
    int literal; // token index
};

// INSERT INTO t (a, b) VALUES ('x', ...): the texts given to listed columns.
std::vector<WrittenText> insertedTexts(const Tokens& t, int table, int end)
{
    const NameChain chain = readChain(t, table);
    const int open = nextSignificant(t, chain.end, end);
    if (open >= end || !isSymbol(t[size_t(open)], "(")) return {};
    const int close = matchingClose(t, open, end);
    const int values = nextSignificant(t, close + 1, end);
    const int valuesOpen = values < end ? nextSignificant(t, values + 1, end) : end;
    if (valuesOpen >= end || !isWord(t[size_t(values)], "VALUES") || !isSymbol(t[size_t(valuesOpen)], "(")) return {};
    const std::vector<TokenSpan> columns = splitAtCommas(t, {open + 1, close});
    const std::vector<TokenSpan> items = splitAtCommas(t, {valuesOpen + 1, matchingClose(t, valuesOpen, end)});
    std::vector<WrittenText> texts;
    for (size_t k = 0; k < columns.size() && k < items.size() && columns.size() == items.size(); ++k)
        if (const int literal = loneText(t, items[k]); literal >= 0) texts.push_back({columnNamed(t, columns[k]), literal});
    return texts;
}

// UPDATE t [alias] SET a = 'x', ... [WHERE ...]: the texts given to columns.
std::vector<WrittenText> updatedTexts(const Tokens& t, int table, int end)
{
    int set = readChain(t, table).end;
    while (set < end && !isWord(t[size_t(set)], "SET")) ++set;
    int where = set;
    for (; where < end && !isWord(t[size_t(where)], "WHERE"); ++where)
        if (isSymbol(t[size_t(where)], "(")) where = matchingClose(t, where, end);
    std::vector<WrittenText> texts;
    if (set >= end) return texts;
    for (const TokenSpan assignment : splitAtCommas(t, {set + 1, where})) {
        const std::vector<int> sig = significantIn(t, assignment);
        const auto equals = std::find_if(sig.begin(), sig.end(), [&](int k) { return isSymbol(t[size_t(k)], "="); });
        if (equals == sig.end()) continue;
        const int literal = loneText(t, {*equals + 1, assignment.end});
        if (literal >= 0) texts.push_back({columnNamed(t, {assignment.begin, *equals}), literal});
    }
    return texts;
}

// A text written for a DATE column must be a date in the layout dates are
// stored in, as the embedded engine's DATE column takes no other; the server
// would read many layouts as a date, and store '31/12/2023' where the other
// engine refuses it:
//   insert into t (d) values ('2023-12-31')  ->  ORA-01861: literal does not match format string
// Applies to the texts given to the columns of INSERT ... (columns) VALUES
// and to UPDATE ... SET, when `columnKind` tells the columns' kinds.
void checkTextsForDates(const Tokens& t, const oracle::ColumnKindLookup& columnKind)
{
    const std::vector<int> sig = significantIn(t, {0, size(t)});
    if (!columnKind || sig.size() < 3) return;
    const bool insert = isWord(t[size_t(sig[0])], "INSERT") && isWord(t[size_t(sig[1])], "INTO");
    const bool update = isWord(t[size_t(sig[0])], "UPDATE");
    const int table = insert ? sig[2] : sig[1];
    if ((!insert && !update) || !startsChain(t, table)) return;
    const std::vector<WrittenText> texts = insert ? insertedTexts(t, table, size(t)) : updatedTexts(t, table, size(t));
    const QString tableName = serverTableName(t, readChain(t, table));
    for (const WrittenText& text : texts) {
        if (text.column.isEmpty() || inStoredDateLayout(t[size_t(text.literal)])) continue;
        oracle::ColumnSource source;
        source.tables = {tableName};
        source.column = text.column;
        if (columnKind(source) == ColumnKind::DateTime)
            throw DatabaseError(QStringLiteral("ORA-01861: literal does not match format string"));
    }
}

bool returnsRows(const Tokens& t)
{
    const int first = nextSignificant(t, 0, size(t));
    return first < size(t)
        && (isWord(t[size_t(first)], "SELECT") || isWord(t[size_t(first)], "WITH") || isWord(t[size_t(first)], "VALUES")
            || isSymbol(t[size_t(first)], "("));
}

void translateUnit(const Tokens& statement, PgTranslation& out, const oracle::ColumnKindLookup& columnKind)
{
    const std::vector<int> sig = significantIn(statement, {0, size(statement)});
    if (sig.empty() || (sig.size() == 1 && isWord(statement[size_t(sig[0])], "NULL"))) return;
    if (setRoleStatements(statement, out)) return;
    checkTextsForDates(statement, columnKind);
    PassContext c;
    Tokens t = oracle::rewriteOuterJoins(procedureCall(statement), oracle::InnerEntries::CrossJoined);
    PgStatement st;
    st.returnsRows = returnsRows(statement);
    if (st.returnsRows) st.columnSources = oracle::selectListSources(t, {});
    for (const Pass& pass : postgresPasses) t = pass.run(t, c);
    for (const SqlToken& tok : t)
        if (isSymbol(tok, "(+)")) throw DatabaseError(oracle::outerJoinError);
    st.text = oracle::joined(t).trimmed();
    st.paramNames = c.params;
    out.statements.push_back(std::move(st));
}

} // namespace

QString PgTranslation::text() const
{
    QStringList parts;
    for (const PgStatement& st : statements) parts << st.text;
    return parts.join(QStringLiteral(";\n"));
}

PgTranslation translateForPostgres(const QString& sql, const oracle::ColumnKindLookup& columnKind)
{
    PgTranslation out;
    const Tokens t = tokenizeSql(sql);
    oracle::checkStatementText(sql, t);
    for (const TokenSpan unit : oracle::splitStatements(t, {0, size(t)})) {
        if (oracle::isAnonymousBlock(t, unit)) {
            out.atomic = true;
            for (const TokenSpan stmt : oracle::blockStatements(t, unit))
                translateUnit(Tokens(t.begin() + stmt.begin, t.begin() + stmt.end), out, columnKind);
        } else {
            translateUnit(Tokens(t.begin() + unit.begin, t.begin() + unit.end), out, columnKind);
        }
    }
    return out;
}

} // namespace vdb::postgres
