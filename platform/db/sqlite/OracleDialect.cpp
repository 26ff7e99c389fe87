#include "OracleDialect.h"

#include "../Errors.h"
#include "../SqlLexer.h"

#include <QSet>

namespace vdb::sqlite {

namespace {

using Kind = SqlToken::Kind;
using Tokens = std::vector<SqlToken>;

// Routine calls nest at most this deep (a routine calling itself stops here).
constexpr int maxRoutineDepth = 32;

struct Span {
    int begin = 0;
    int end = 0; // one past the last token
};

// --- token helpers ----------------------------------------------------------

bool isSignificant(const SqlToken& t)
{
    return t.kind != Kind::Whitespace && t.kind != Kind::Comment;
}

bool isWord(const SqlToken& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const SqlToken& t, const char* symbol)
{
    return t.kind == Kind::Symbol && t.text == QLatin1String(symbol);
}

bool isNamePart(const SqlToken& t)
{
    return t.kind == Kind::Word || t.kind == Kind::QuotedName;
}

int size(const Tokens& t)
{
    return int(t.size());
}

// First significant token at or after i (limit when none).
int nextSignificant(const Tokens& t, int i, int limit)
{
    while (i < limit && !isSignificant(t[i])) ++i;
    return i;
}

// Last significant token at or before i (-1 when none).
int previousSignificant(const Tokens& t, int i, int floor = 0)
{
    while (i >= floor && !isSignificant(t[i])) --i;
    return i >= floor ? i : -1;
}

std::vector<int> significantIn(const Tokens& t, Span s)
{
    std::vector<int> out;
    for (int i = s.begin; i < s.end; ++i)
        if (isSignificant(t[i])) out.push_back(i);
    return out;
}

QString textOf(const Tokens& t, Span s)
{
    QString out;
    for (int i = s.begin; i < s.end; ++i) out += t[i].text;
    return out;
}

QString trimmedText(const Tokens& t, Span s)
{
    return textOf(t, s).trimmed();
}

int matchingClose(const Tokens& t, int open, int limit)
{
    int depth = 0;
    for (int i = open; i < limit; ++i) {
        if (isSymbol(t[i], "("))
            ++depth;
        else if (isSymbol(t[i], ")") && --depth == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"));
}

int matchingOpen(const Tokens& t, int close)
{
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (isSymbol(t[i], ")"))
            ++depth;
        else if (isSymbol(t[i], "(") && --depth == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("ORA-00907: missing left parenthesis"));
}

// Splits a span at the separators that stand outside parentheses.
template <typename IsSeparator>
std::vector<Span> splitOutsideParentheses(const Tokens& t, Span s, IsSeparator isSeparator)
{
    std::vector<Span> parts;
    int depth = 0;
    int start = s.begin;
    for (int i = s.begin; i < s.end; ++i) {
        if (isSymbol(t[i], "("))
            ++depth;
        else if (isSymbol(t[i], ")"))
            --depth;
        else if (depth == 0 && isSeparator(i)) {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    parts.push_back({start, s.end});
    return parts;
}

// --- names ------------------------------------------------------------------

// Name of a name token as the engine compares it: unquoted upper case,
// quoted as written.
QString partName(const SqlToken& t)
{
    if (t.kind == Kind::QuotedName)
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t.text.toUpper();
}

// A dotted name a.b.c written without blanks around the dots.
struct Chain {
    int begin = 0;
    int end = 0; // one past the last part
    std::vector<int> parts;
    QString name() const; // parts joined with '.'
    const Tokens* tokens = nullptr;
};

QString Chain::name() const
{
    QStringList names;
    for (int p : parts) names << partName((*tokens)[p]);
    return names.join(u'.');
}

Chain readChain(const Tokens& t, int i)
{
    Chain c;
    c.tokens = &t;
    c.begin = i;
    c.parts.push_back(i);
    while (i + 2 < size(t) && isSymbol(t[i + 1], ".") && isNamePart(t[i + 2])) {
        i += 2;
        c.parts.push_back(i);
    }
    c.end = i + 1;
    return c;
}

// The chain that ends with the name token at `last`.
Chain readChainBackwards(const Tokens& t, int last)
{
    int first = last;
    while (first - 2 >= 0 && isSymbol(t[first - 1], ".") && isNamePart(t[first - 2])) first -= 2;
    return readChain(t, first);
}

bool startsChain(const Tokens& t, int i)
{
    return isNamePart(t[i]) && !(i > 0 && isSymbol(t[i - 1], "."));
}

// --- statements and blocks --------------------------------------------------

bool beginsTransaction(const Tokens& t, int beginToken, int limit)
{
    const int next = nextSignificant(t, beginToken + 1, limit);
    return next >= limit || isSymbol(t[next], ";") || isWord(t[next], "TRANSACTION") || isWord(t[next], "IMMEDIATE")
        || isWord(t[next], "DEFERRED") || isWord(t[next], "EXCLUSIVE");
}

// Statements of a text, split at the semicolons that stand outside
// parentheses and outside BEGIN ... END and CASE ... END.
std::vector<Span> splitStatements(const Tokens& t, Span s)
{
    std::vector<Span> out;
    int parens = 0;
    int blocks = 0;
    int start = s.begin;
    const auto flush = [&](int end) {
        if (!significantIn(t, {start, end}).empty()) out.push_back({start, end});
    };
    for (int i = s.begin; i < s.end; ++i) {
        if (isSymbol(t[i], "("))
            ++parens;
        else if (isSymbol(t[i], ")"))
            --parens;
        else if ((isWord(t[i], "BEGIN") && !beginsTransaction(t, i, s.end)) || isWord(t[i], "CASE"))
            ++blocks;
        else if (isWord(t[i], "END") && blocks > 0)
            --blocks;
        else if (isSymbol(t[i], ";") && parens == 0 && blocks == 0) {
            flush(i);
            start = i + 1;
        }
    }
    flush(s.end);
    return out;
}

bool isAnonymousBlock(const Tokens& t, Span s)
{
    const int first = nextSignificant(t, s.begin, s.end);
    return first < s.end && isWord(t[first], "BEGIN") && !beginsTransaction(t, first, s.end);
}

// The statements between BEGIN and the final END of a block.
std::vector<Span> blockStatements(const Tokens& t, Span s)
{
    const int begin = nextSignificant(t, s.begin, s.end);
    int end = s.end - 1;
    while (end > begin && !isWord(t[end], "END")) --end;
    if (end <= begin) throw DatabaseError(QStringLiteral("ORA-06550: END expected at the end of the block"));
    return splitStatements(t, {begin + 1, end});
}

// --- routines ---------------------------------------------------------------

void checkDepth(int depth)
{
    if (depth > maxRoutineDepth)
        throw DatabaseError(QStringLiteral("ORA-00036: maximum number of recursive SQL levels exceeded"));
}

// Argument texts of a call whose parentheses are at open and close.
QStringList callArguments(const Tokens& t, int open, int close)
{
    QStringList args;
    if (significantIn(t, {open + 1, close}).empty()) return args;
    for (Span s : splitOutsideParentheses(t, {open + 1, close}, [&](int i) { return isSymbol(t[i], ","); }))
        args << trimmedText(t, s);
    return args;
}

// A routine body with :1, :2, ... replaced by the parenthesised arguments
// (NULL for an argument the call does not pass).
QString substituteArguments(const QString& body, const QStringList& args)
{
    QString out;
    for (const SqlToken& tok : tokenizeSql(body)) {
        bool positional = false;
        const int n = tok.kind == Kind::Parameter ? tok.text.mid(1).toInt(&positional) : 0;
        if (!positional) {
            out += tok.text;
            continue;
        }
        out += n >= 1 && n <= args.size() ? u'(' + args[n - 1] + u')' : QStringLiteral("NULL");
    }
    return out;
}

// A call: the routine's chain and, when written, its parentheses.
struct Call {
    Chain chain;
    QStringList args;
    int end = 0; // one past the call
};

Call readCall(const Tokens& t, int i, int limit)
{
    Call call{readChain(t, i), {}, 0};
    call.end = call.chain.end;
    const int open = nextSignificant(t, call.chain.end, limit);
    if (open < limit && isSymbol(t[open], "(")) {
        const int close = matchingClose(t, open, limit);
        call.args = callArguments(t, open, close);
        call.end = close + 1;
    }
    return call;
}

// Replaces every call of a stored function by its body.
QString inlineFunctions(const QString& sql, const CatalogueSnapshot& catalogue, int depth)
{
    if (catalogue.routines.isEmpty()) return sql;
    const Tokens t = tokenizeSql(sql);
    QString out;
    for (int i = 0; i < size(t);) {
        if (!startsChain(t, i)) {
            out += t[i].text;
            ++i;
            continue;
        }
        const Chain chain = readChain(t, i);
        const auto routine = catalogue.routines.constFind(chain.name());
        if (routine == catalogue.routines.constEnd() || !routine->isFunction) {
            out += textOf(t, {chain.begin, chain.end});
            i = chain.end;
            continue;
        }
        checkDepth(depth + 1);
        const Call call = readCall(t, i, size(t));
        out += u'(' + inlineFunctions(substituteArguments(routine->body, call.args), catalogue, depth + 1) + u')';
        i = call.end;
    }
    return out;
}

// --- the (+) outer-join mark ------------------------------------------------

const QString outerJoinError
    = QStringLiteral("ORA-01416: the (+) outer-join mark needs a qualified column in the WHERE clause of a FROM list");

// A FROM-list entry and what its conditions refer to it by.
struct FromItem {
    Span span;
    QStringList names; // alias, or table name and its last part
    bool outer = false;
    QStringList conditions; // ON conditions (outer entries)
    QSet<int> needs; // other entries its conditions name
};

FromItem describeFromItem(const Tokens& t, Span s)
{
    FromItem item{s, {}, false, {}, {}};
    const std::vector<int> sig = significantIn(t, s);
    if (sig.empty()) throw DatabaseError(QStringLiteral("ORA-00903: invalid table name"));
    for (int i : sig)
        if (isWord(t[i], "JOIN")) throw DatabaseError(outerJoinError);
    const int last = sig.back();
    const bool aliased = sig.size() > 1 && isNamePart(t[last]) && !isSymbol(t[sig[sig.size() - 2]], ".");
    if (aliased) {
        item.names << partName(t[last]);
    } else {
        const Chain chain = readChainBackwards(t, last);
        item.names << chain.name() << partName(t[last]);
    }
    return item;
}

int findItem(const std::vector<FromItem>& items, const QString& qualifier)
{
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].names.contains(qualifier)) return i;
    return -1;
}

QString qualifierOf(const Chain& chain)
{
    QStringList names = chain.name().split(u'.');
    names.removeLast();
    return names.join(u'.');
}

// Conditions of a WHERE clause joined by AND (the AND of BETWEEN stays).
std::vector<Span> conjuncts(const Tokens& t, Span s)
{
    bool betweenPending = false;
    return splitOutsideParentheses(t, s, [&](int i) {
        if (isWord(t[i], "OR"))
            throw DatabaseError(
                QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
        if (isWord(t[i], "BETWEEN")) betweenPending = true;
        if (!isWord(t[i], "AND")) return false;
        if (betweenPending) {
            betweenPending = false;
            return false;
        }
        return true;
    });
}

// Outer entries in an order where each ON names only entries before it.
std::vector<int> joinOrder(const std::vector<FromItem>& items)
{
    std::vector<int> order;
    QSet<int> placed;
    for (int i = 0; i < int(items.size()); ++i)
        if (!items[i].outer) placed.insert(i);
    while (size_t(placed.size()) < items.size()) {
        int chosen = -1;
        for (int i = 0; i < int(items.size()) && chosen < 0; ++i) {
            if (placed.contains(i)) continue;
            bool ready = true;
            for (int need : items[i].needs) ready = ready && (need == i || placed.contains(need));
            if (ready) chosen = i;
        }
        if (chosen < 0) // a cycle: keep the written order and let the engine judge
            for (int i = 0; i < int(items.size()) && chosen < 0; ++i)
                if (!placed.contains(i)) chosen = i;
        order.push_back(chosen);
        placed.insert(chosen);
    }
    return order;
}

// Rewrites the query block holding the (+) mark at `mark`:
// FROM a, b WHERE b.x(+) = a.x AND c  ->  FROM a LEFT JOIN b ON b.x = a.x WHERE c
QString rewriteOuterJoinBlock(const Tokens& t, int mark)
{
    const int n = size(t);
    std::vector<int> depth(n + 1, 0);
    for (int i = 0, d = 0; i < n; ++i) {
        depth[i] = d;
        if (isSymbol(t[i], "("))
            ++d;
        else if (isSymbol(t[i], ")"))
            --d;
    }
    const int level = depth[mark];
    const auto findBackwards = [&](int from, const char* word) {
        for (int j = from; j >= 0 && depth[j] >= level; --j)
            if (depth[j] == level && isWord(t[j], word)) return j;
        return -1;
    };
    const int where = findBackwards(mark - 1, "WHERE");
    const int from = where < 0 ? -1 : findBackwards(where - 1, "FROM");
    if (from < 0) throw DatabaseError(outerJoinError);

    static const QSet<QString> clauseEnds = {QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("UNION"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"), QStringLiteral("EXCEPT"), QStringLiteral("HAVING"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("LIMIT"), QStringLiteral("WINDOW")};
    int end = where + 1;
    for (; end < n; ++end) {
        if (depth[end] != level) continue;
        if (isSymbol(t[end], ")") || isSymbol(t[end], ";")) break;
        if (t[end].kind == Kind::Word && clauseEnds.contains(t[end].text.toUpper())) break;
    }
    // Only WHERE conditions can carry the mark (not the select list, GROUP BY, ORDER BY, ...).
    if (mark >= end) throw DatabaseError(outerJoinError);

    std::vector<FromItem> items;
    for (Span s : splitOutsideParentheses(t, {from + 1, where}, [&](int i) { return isSymbol(t[i], ","); }))
        items.push_back(describeFromItem(t, s));

    QStringList remaining;
    for (Span c : conjuncts(t, {where + 1, end})) {
        int outer = -1;
        QString condition;
        QSet<int> named;
        for (int i = c.begin; i < c.end; ++i) {
            if (isSymbol(t[i], "(+)")) {
                const int last = previousSignificant(t, i - 1, c.begin);
                if (last < 0 || !isNamePart(t[last])) throw DatabaseError(outerJoinError);
                const int item = findItem(items, qualifierOf(readChainBackwards(t, last)));
                if (item < 0) throw DatabaseError(outerJoinError);
                if (outer >= 0 && outer != item)
                    throw DatabaseError(
                        QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table"));
                outer = item;
                continue;
            }
            if (startsChain(t, i)) {
                const Chain chain = readChain(t, i);
                if (chain.parts.size() > 1) {
                    const int item = findItem(items, qualifierOf(chain));
                    if (item >= 0) named.insert(item);
                }
            }
            condition += t[i].text;
        }
        if (outer < 0) {
            remaining << condition.trimmed();
            continue;
        }
        items[outer].outer = true;
        items[outer].conditions << condition.trimmed();
        items[outer].needs.unite(named);
    }

    QStringList inner;
    for (const FromItem& item : items)
        if (!item.outer) inner << trimmedText(t, item.span);
    if (inner.isEmpty()) throw DatabaseError(outerJoinError);
    QString out = textOf(t, {0, from + 1}) + u' ' + inner.join(QStringLiteral(", "));
    for (int i : joinOrder(items))
        out += QStringLiteral(" LEFT JOIN ") + trimmedText(t, items[i].span) + QStringLiteral(" ON ")
            + items[i].conditions.join(QStringLiteral(" AND "));
    if (!remaining.isEmpty()) out += QStringLiteral(" WHERE ") + remaining.join(QStringLiteral(" AND "));
    return out + u' ' + textOf(t, {end, n});
}

QString rewriteOuterJoins(QString sql)
{
    for (;;) {
        const Tokens t = tokenizeSql(sql);
        int mark = -1;
        for (int i = 0; i < size(t) && mark < 0; ++i)
            if (isSymbol(t[i], "(+)")) mark = i;
        if (mark < 0) return sql;
        sql = rewriteOuterJoinBlock(t, mark);
    }
}

// --- the || operator ----------------------------------------------------------

// Words after which a parenthesis opens a group, not a call's arguments.
bool isKeywordBeforeParenthesis(const SqlToken& t)
{
    static const QSet<QString> keywords = {QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("ON"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("IN"), QStringLiteral("VALUES"),
        QStringLiteral("BY"), QStringLiteral("SET"), QStringLiteral("IS"), QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("FROM"), QStringLiteral("DISTINCT"), QStringLiteral("ALL"),
        QStringLiteral("CASE"), QStringLiteral("EXISTS"), QStringLiteral("RETURN"), QStringLiteral("HAVING"),
        QStringLiteral("AS"), QStringLiteral("UNION"), QStringLiteral("RETURNING")};
    return t.kind == Kind::Word && keywords.contains(t.text.toUpper());
}

int matchingEnd(const Tokens& t, int caseToken)
{
    int depth = 0;
    for (int i = caseToken; i < size(t); ++i) {
        if (isWord(t[i], "CASE"))
            ++depth;
        else if (isWord(t[i], "END") && --depth == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("ORA-00905: missing keyword END"));
}

int matchingCase(const Tokens& t, int endToken)
{
    int depth = 0;
    for (int i = endToken; i >= 0; --i) {
        if (isWord(t[i], "END"))
            ++depth;
        else if (isWord(t[i], "CASE") && --depth == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("ORA-00905: missing keyword CASE"));
}

// One past the operand that starts at token i.
int operandEnd(const Tokens& t, int i)
{
    if (i >= size(t)) throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
    if (isSymbol(t[i], "(")) return matchingClose(t, i, size(t)) + 1;
    if (isWord(t[i], "CASE")) return matchingEnd(t, i) + 1;
    if (isSymbol(t[i], "-") || isSymbol(t[i], "+")) return operandEnd(t, nextSignificant(t, i + 1, size(t)));
    if (isNamePart(t[i])) {
        const Call call = readCall(t, i, size(t));
        return call.end;
    }
    return i + 1;
}

// First token of the operand that ends at token i.
int operandStart(const Tokens& t, int i)
{
    if (i < 0) throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
    if (isSymbol(t[i], ")")) {
        const int open = matchingOpen(t, i);
        const int before = open - 1;
        if (before >= 0 && isNamePart(t[before]) && !isKeywordBeforeParenthesis(t[before]))
            return readChainBackwards(t, before).begin;
        return open;
    }
    if (isWord(t[i], "END")) return matchingCase(t, i);
    if (isNamePart(t[i])) return readChainBackwards(t, i).begin;
    return i;
}

// a || b || c  ->  VDB_CONCAT(a, b, c), which skips NULLs as Oracle does.
QString rewriteConcatenation(QString sql)
{
    for (;;) {
        const Tokens t = tokenizeSql(sql);
        int op = -1;
        for (int i = 0; i < size(t) && op < 0; ++i)
            if (isSymbol(t[i], "||")) op = i;
        if (op < 0) return sql;
        const int first = operandStart(t, previousSignificant(t, op - 1));
        QStringList operands{trimmedText(t, {first, op})};
        int end = op;
        while (end < size(t) && isSymbol(t[end], "||")) {
            const int start = nextSignificant(t, end + 1, size(t));
            const int stop = operandEnd(t, start);
            operands << trimmedText(t, {start, stop});
            end = nextSignificant(t, stop, size(t));
            if (end >= size(t) || !isSymbol(t[end], "||")) end = stop;
        }
        sql = textOf(t, {0, first}) + QStringLiteral("VDB_CONCAT(") + operands.join(QStringLiteral(", ")) + u')'
            + textOf(t, {end, size(t)});
    }
}

// --- CREATE TABLE -------------------------------------------------------------

// A DATE column refuses a text that is no date in the stored layout, as
// Oracle refuses a literal that does not match its date format (SQLite
// would keep the text and the column would no longer read as dates).
QString addDateChecks(const QString& sql)
{
    const Tokens t = tokenizeSql(sql);
    const std::vector<int> sig = significantIn(t, {0, size(t)});
    if (sig.size() < 3 || !isWord(t[sig[0]], "CREATE")) return sql;
    size_t k = 1;
    while (
        k < sig.size() && (isWord(t[sig[k]], "GLOBAL") || isWord(t[sig[k]], "TEMPORARY") || isWord(t[sig[k]], "TEMP")))
        ++k;
    if (k >= sig.size() || !isWord(t[sig[k]], "TABLE")) return sql;
    int open = -1;
    for (size_t j = k + 1; j < sig.size(); ++j)
        if (isSymbol(t[sig[j]], "(")) {
            open = sig[j];
            break;
        } else if (isWord(t[sig[j]], "AS")) {
            return sql;
        }
    if (open < 0) return sql;
    const int close = matchingClose(t, open, size(t));

    static const QSet<QString> tableConstraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
        QStringLiteral("FOREIGN"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK")};
    QString out = textOf(t, {0, open + 1});
    const auto columns = splitOutsideParentheses(t, {open + 1, close}, [&](int i) { return isSymbol(t[i], ","); });
    for (size_t c = 0; c < columns.size(); ++c) {
        const Span s = columns[c];
        const std::vector<int> parts = significantIn(t, s);
        QString check;
        if (parts.size() >= 2 && isNamePart(t[parts[0]]) && t[parts[1]].kind == Kind::Word
            && !(t[parts[0]].kind == Kind::Word && tableConstraints.contains(t[parts[0]].text.toUpper()))) {
            const QString column = t[parts[0]].text;
            if (isWord(t[parts[1]], "DATE"))
                check = QStringLiteral(" CONSTRAINT \"ORA-01861: literal does not match format string\" CHECK (%1 IS "
                                       "NULL OR %1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' OR %1 GLOB "
                                       "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                            .arg(column);
        }
        const int lastPart = parts.empty() ? s.begin - 1 : parts.back();
        out += textOf(t, {s.begin, lastPart + 1}) + check + textOf(t, {lastPart + 1, s.end});
        if (c + 1 < columns.size()) out += u',';
    }
    return out + textOf(t, {close, size(t)});
}

// --- the engine text ----------------------------------------------------------

// An unquoted name in upper case; quoted when SQLite would not read it bare.
QString engineWord(const SqlToken& t)
{
    if (t.kind == Kind::QuotedName) return t.text;
    const QString upper = t.text.toUpper();
    for (QChar c : upper)
        if (!c.isLetterOrNumber() && c != u'_') return u'"' + upper + u'"';
    return upper;
}

QString quotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString sqlLiteral(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

class EngineTextWriter {
public:
    EngineTextWriter(const Tokens& t, const CatalogueSnapshot& catalogue)
        : t_(t)
        , catalogue_(catalogue)
    {
    }

    EngineStatement write()
    {
        const int first = nextSignificant(t_, 0, size(t_));
        for (int i = 0; i < size(t_);) i = writeToken(i, i == first);
        EngineStatement st;
        st.text = out_.trimmed();
        st.paramNames = params_;
        return st;
    }

private:
    int writeToken(int i, bool firstWord)
    {
        const SqlToken& tok = t_[i];
        switch (tok.kind) {
        case Kind::String:
            out_ += tok.text == QLatin1String("''") ? QStringLiteral("NULL") : tok.text;
            return i + 1;
        case Kind::Parameter:
            out_ += u'?' + QString::number(parameterIndex(tok.text.mid(1)) + 1);
            return i + 1;
        case Kind::Symbol:
            if (tok.text == QLatin1String("(+)")) throw DatabaseError(outerJoinError);
            // Oracle divides numbers exactly; SQLite would drop the fraction of integers.
            out_ += tok.text == QLatin1String("/") ? QStringLiteral("* 1.0 /") : tok.text;
            return i + 1;
        case Kind::Word:
        case Kind::QuotedName:
            if (startsChain(t_, i)) return writeChain(i, firstWord);
            out_ += engineWord(tok);
            return i + 1;
        default:
            out_ += tok.text;
            return i + 1;
        }
    }

    int writeChain(int i, bool firstWord)
    {
        const Chain chain = readChain(t_, i);
        const int next = nextSignificant(t_, chain.end, size(t_));
        const bool called = next < size(t_) && isSymbol(t_[next], "(");
        const SqlToken& head = t_[chain.parts.front()];
        const SqlToken& tail = t_[chain.parts.back()];
        const auto partsName = [&](size_t from, size_t to) {
            QStringList names;
            for (size_t p = from; p < to; ++p) names << partName(t_[chain.parts[p]]);
            return names.join(u'.');
        };

        if (chain.parts.size() > 1 && tail.kind == Kind::Word && (isWord(tail, "NEXTVAL") || isWord(tail, "CURRVAL"))) {
            out_ += QStringLiteral("VDB_%1(%2)")
                        .arg(tail.text.toUpper(), sqlLiteral(partsName(0, chain.parts.size() - 1)));
        } else if (chain.parts.size() > 1 && catalogue_.schemas.contains(partName(head))) {
            out_ += quotedName(partsName(0, 2));
            for (size_t p = 2; p < chain.parts.size(); ++p) out_ += u'.' + engineWord(t_[chain.parts[p]]);
        } else if (chain.parts.size() == 1 && isWord(head, "SYSDATE") && !called) {
            out_ += QStringLiteral("VDB_SYSDATE()");
        } else if (chain.parts.size() == 1 && isWord(head, "MINUS")) {
            out_ += QStringLiteral("EXCEPT");
        } else if (chain.parts.size() == 1 && (isWord(head, "DATE") || isWord(head, "TIMESTAMP")) && next < size(t_)
            && t_[next].kind == Kind::String) {
            return writeDateLiteral(next);
        } else {
            for (size_t p = 0; p < chain.parts.size(); ++p)
                out_ += (p ? QStringLiteral(".") : QString()) + engineWord(t_[chain.parts[p]]);
        }
        if (firstWord && chain.parts.size() == 1 && isWord(head, "DELETE")) {
            const int target = nextSignificant(t_, chain.end, size(t_));
            if (target < size(t_) && !isWord(t_[target], "FROM")) out_ += QStringLiteral(" FROM");
        }
        return chain.end;
    }

    // DATE '2024-01-31' -> the stored layout '2024-01-31 00:00:00'.
    int writeDateLiteral(int stringToken)
    {
        const QString text = t_[stringToken].text.mid(1, t_[stringToken].text.size() - 2);
        out_ += text.size() == 10 ? sqlLiteral(text + QStringLiteral(" 00:00:00")) : sqlLiteral(text);
        return stringToken + 1;
    }

    int parameterIndex(const QString& name)
    {
        for (int i = 0; i < params_.size(); ++i)
            if (params_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        params_ << name;
        return int(params_.size()) - 1;
    }

    const Tokens& t_;
    const CatalogueSnapshot& catalogue_;
    QString out_;
    QStringList params_;
};

// Width of each select-list item that declares one: RPAD/LPAD(x, n) gives n,
// a string literal its length. Lets a computed text column keep its size
// even when the result is empty.
QList<int> selectListWidths(const Tokens& t)
{
    QList<int> widths;
    const int select = nextSignificant(t, 0, size(t));
    if (select >= size(t) || !isWord(t[select], "SELECT")) return widths;
    int end = select + 1;
    for (int depth = 0; end < size(t); ++end) {
        if (isSymbol(t[end], "("))
            ++depth;
        else if (isSymbol(t[end], ")"))
            --depth;
        else if (depth == 0 && isWord(t[end], "FROM"))
            break;
    }
    for (Span item : splitOutsideParentheses(t, {select + 1, end}, [&](int i) { return isSymbol(t[i], ","); })) {
        std::vector<int> sig = significantIn(t, item);
        if (!sig.empty() && (isWord(t[sig[0]], "DISTINCT") || isWord(t[sig[0]], "ALL")) && widths.isEmpty())
            sig.erase(sig.begin());
        int width = 0;
        if (sig.size() >= 4 && (isWord(t[sig[0]], "RPAD") || isWord(t[sig[0]], "LPAD")) && isSymbol(t[sig[1]], "(")) {
            const int close = matchingClose(t, sig[1], size(t));
            const auto args
                = splitOutsideParentheses(t, {sig[1] + 1, close}, [&](int i) { return isSymbol(t[i], ","); });
            if (args.size() >= 2) width = trimmedText(t, args[1]).toInt();
        } else if (!sig.empty() && t[sig[0]].kind == Kind::String) {
            width = int(t[sig[0]].text.size()) - 2 - int(t[sig[0]].text.count(QStringLiteral("''")));
        }
        widths << qMax(0, width);
    }
    return widths;
}

bool namesCatalogueTable(const Tokens& t)
{
    for (const SqlToken& tok : t)
        if (isNamePart(tok) && tok.text.contains(QLatin1String("VDB$"), Qt::CaseInsensitive)) return true;
    return false;
}

EngineStatement translateSql(const QString& sql, const CatalogueSnapshot& catalogue, int depth)
{
    const QString oracle
        = addDateChecks(rewriteConcatenation(rewriteOuterJoins(inlineFunctions(sql, catalogue, depth))));
    const Tokens t = tokenizeSql(oracle);
    EngineStatement st = EngineTextWriter(t, catalogue).write();
    st.textWidths = selectListWidths(t);
    return st;
}

// --- driver commands ----------------------------------------------------------

qint64 signedNumber(const Tokens& t, const std::vector<int>& sig, size_t& k)
{
    bool negative = false;
    if (k < sig.size() && (isSymbol(t[sig[k]], "-") || isSymbol(t[sig[k]], "+"))) negative = isSymbol(t[sig[k++]], "-");
    bool ok = false;
    const qint64 value = k < sig.size() ? t[sig[k]].text.toLongLong(&ok) : 0;
    if (!ok) throw DatabaseError(QStringLiteral("ORA-01722: invalid number"));
    ++k;
    return negative ? -value : value;
}

QString chainNameAt(const Tokens& t, const std::vector<int>& sig, size_t& k)
{
    if (k >= sig.size() || !isNamePart(t[sig[k]]))
        throw DatabaseError(QStringLiteral("ORA-02277: invalid sequence name"));
    const Chain chain = readChain(t, sig[k]);
    while (k < sig.size() && sig[k] < chain.end) ++k;
    return chain.name();
}

EngineStatement createSequence(const Tokens& t, const std::vector<int>& sig)
{
    EngineStatement st;
    st.kind = EngineStatement::Kind::CreateSequence;
    size_t k = 2;
    st.name = chainNameAt(t, sig, k);
    bool startGiven = false;
    while (k < sig.size()) {
        const SqlToken& w = t[sig[k++]];
        if (isWord(w, "START") || isWord(w, "INCREMENT")) {
            if (k < sig.size() && (isWord(t[sig[k]], "WITH") || isWord(t[sig[k]], "BY"))) ++k;
            const qint64 value = signedNumber(t, sig, k);
            if (isWord(w, "START")) {
                st.start = value;
                startGiven = true;
            } else {
                st.increment = value;
            }
        } else if (isWord(w, "MINVALUE") || isWord(w, "MAXVALUE") || isWord(w, "CACHE")) {
            signedNumber(t, sig, k);
        }
    }
    if (!startGiven && st.increment < 0) st.start = -1;
    return st;
}

EngineStatement nameCommand(EngineStatement::Kind kind, const Tokens& t, const std::vector<int>& sig)
{
    EngineStatement st;
    st.kind = kind;
    size_t k = 2;
    if (kind == EngineStatement::Kind::CreateSchema && k < sig.size() && isWord(t[sig[k]], "AUTHORIZATION")) ++k;
    st.name = chainNameAt(t, sig, k);
    return st;
}

// SET ROLE name [IDENTIFIED BY password]; the password is taken as written.
EngineStatement setRole(const Tokens& t, const std::vector<int>& sig)
{
    EngineStatement st;
    st.kind = EngineStatement::Kind::SetRole;
    size_t k = 2;
    st.name = chainNameAt(t, sig, k);
    if (k + 1 < sig.size() && isWord(t[sig[k]], "IDENTIFIED") && isWord(t[sig[k + 1]], "BY")) {
        QString password = textOf(t, {sig[k + 1] + 1, size(t)}).trimmed();
        if (password.size() >= 2 && password.startsWith(u'"') && password.endsWith(u'"'))
            password = password.mid(1, password.size() - 2);
        st.password = password;
    }
    return st;
}

void translateUnit(const QString& sql, const CatalogueSnapshot& catalogue, int depth, Translation& out);

// A statement that is nothing but a call of a stored procedure runs the
// procedure's statements in its place.
bool expandProcedureCall(
    const Tokens& t, const std::vector<int>& sig, const CatalogueSnapshot& catalogue, int depth, Translation& out)
{
    if (!startsChain(t, sig[0])) return false;
    const Chain chain = readChain(t, sig[0]);
    const auto routine = catalogue.routines.constFind(chain.name());
    if (routine == catalogue.routines.constEnd() || routine->isFunction) return false;
    const Call call = readCall(t, sig[0], size(t));
    if (nextSignificant(t, call.end, size(t)) < size(t)) return false;
    checkDepth(depth + 1);
    out.atomic = true;
    const QString body = substituteArguments(routine->body, call.args);
    const Tokens bodyTokens = tokenizeSql(body);
    for (Span s : splitStatements(bodyTokens, {0, size(bodyTokens)})) {
        if (isAnonymousBlock(bodyTokens, s)) {
            for (Span inner : blockStatements(bodyTokens, s))
                translateUnit(textOf(bodyTokens, inner), catalogue, depth + 1, out);
        } else {
            translateUnit(textOf(bodyTokens, s), catalogue, depth + 1, out);
        }
    }
    return true;
}

void translateUnit(const QString& sql, const CatalogueSnapshot& catalogue, int depth, Translation& out)
{
    const Tokens t = tokenizeSql(sql);
    const std::vector<int> sig = significantIn(t, {0, size(t)});
    if (sig.empty() || (sig.size() == 1 && isWord(t[sig[0]], "NULL"))) return;
    out.touchesCatalogue = out.touchesCatalogue || namesCatalogueTable(t);
    const auto startsWith
        = [&](const char* a, const char* b) { return sig.size() > 2 && isWord(t[sig[0]], a) && isWord(t[sig[1]], b); };
    if (startsWith("CREATE", "SEQUENCE")) {
        out.touchesCatalogue = true;
        out.statements.push_back(createSequence(t, sig));
    } else if (startsWith("DROP", "SEQUENCE")) {
        out.statements.push_back(nameCommand(EngineStatement::Kind::DropSequence, t, sig));
    } else if (startsWith("CREATE", "SCHEMA")) {
        out.touchesCatalogue = true;
        out.statements.push_back(nameCommand(EngineStatement::Kind::CreateSchema, t, sig));
    } else if (startsWith("SET", "ROLE")) {
        out.statements.push_back(setRole(t, sig));
    } else if (!expandProcedureCall(t, sig, catalogue, depth, out)) {
        out.statements.push_back(translateSql(sql, catalogue, depth));
    }
}

QString describe(const EngineStatement& st)
{
    switch (st.kind) {
    case EngineStatement::Kind::Sql:
        return st.text;
    case EngineStatement::Kind::CreateSequence:
        return QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3")
            .arg(st.name)
            .arg(st.start)
            .arg(st.increment);
    case EngineStatement::Kind::DropSequence:
        return QStringLiteral("DROP SEQUENCE ") + st.name;
    case EngineStatement::Kind::CreateSchema:
        return QStringLiteral("CREATE SCHEMA ") + st.name;
    case EngineStatement::Kind::SetRole:
        return QStringLiteral("SET ROLE ") + st.name;
    }
    return {};
}

} // namespace

QString Translation::text() const
{
    QStringList parts;
    for (const EngineStatement& st : statements) parts << describe(st);
    return parts.join(QStringLiteral(";\n"));
}

Translation translateOracle(const QString& sql, const CatalogueSnapshot& catalogue)
{
    Translation out;
    const Tokens t = tokenizeSql(sql);
    for (Span unit : splitStatements(t, {0, size(t)})) {
        if (isAnonymousBlock(t, unit)) {
            out.atomic = true;
            for (Span s : blockStatements(t, unit)) translateUnit(textOf(t, s), catalogue, 0, out);
        } else {
            translateUnit(textOf(t, unit), catalogue, 0, out);
        }
    }
    return out;
}

} // namespace vdb::sqlite
