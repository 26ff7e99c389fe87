#include "OracleReading.h"

#include "../Errors.h"

#include <QSet>

namespace vdb::oracle {

using Kind = SqlToken::Kind;
using Span = TokenSpan;

namespace {

// Routine calls nest at most this deep (a routine calling itself stops here).
constexpr int maxRoutineDepth = 32;
// Parentheses and CASE ... END nest at most this deep; the engine itself
// gives up on expressions deeper than 1000 levels.
constexpr int maxNesting = 1000;

} // namespace

const QString outerJoinError
    = QStringLiteral("ORA-01416: the (+) outer-join mark needs a qualified column in the WHERE clause of a FROM list");

int size(const Tokens& t)
{
    return int(t.size());
}

SqlToken token(Kind kind, const QString& text)
{
    return {kind, text, 0};
}

void append(Tokens& out, const Tokens& t, Span s)
{
    out.insert(out.end(), t.begin() + s.begin, t.begin() + s.end);
}

// Appends a generated piece of SQL.
void appendSql(Tokens& out, const QString& sql)
{
    const Tokens more = tokenizeSql(sql);
    out.insert(out.end(), more.begin(), more.end());
}

// Appends a span without its outer blanks, each comment made a blank, so
// that the span can be moved onto another line or next to other text
// without a -- comment swallowing what follows.
void appendFlat(Tokens& out, const Tokens& t, Span s)
{
    const std::vector<int> sig = significantIn(t, s);
    if (sig.empty()) return;
    for (int i = sig.front(); i <= sig.back(); ++i) {
        if (t[size_t(i)].kind == Kind::Comment)
            out.push_back(token(Kind::Whitespace, QStringLiteral(" ")));
        else
            out.push_back(t[size_t(i)]);
    }
}

QString joined(const Tokens& t)
{
    QString out;
    for (const SqlToken& tok : t) out += tok.text;
    return out;
}

namespace {

// --- statements and blocks --------------------------------------------------

bool beginsTransaction(const Tokens& t, int beginToken, int limit)
{
    const int next = nextSignificant(t, beginToken + 1, limit);
    return next >= limit || isSymbol(t[next], ";") || isWord(t[next], "TRANSACTION") || isWord(t[next], "IMMEDIATE")
        || isWord(t[next], "DEFERRED") || isWord(t[next], "EXCLUSIVE");
}

// BEGIN opens a block where a statement starts: first in the text, after a
// ";", inside another block, or as the body of a CREATE (a trigger).
// Elsewhere it is a name (`select 1 begin`).
bool opensBlock(const Tokens& t, int i, int floor, int limit)
{
    if (!isWord(t[i], "BEGIN") || beginsTransaction(t, i, limit)) return false;
    const int before = previousSignificant(t, i - 1, floor);
    const int first = nextSignificant(t, floor, limit);
    return before < 0 || isWord(t[first], "CREATE") || isSymbol(t[before], ";") || isWord(t[before], "BEGIN") || isWord(t[before], "THEN")
        || isWord(t[before], "ELSE") || isWord(t[before], "LOOP") || isWord(t[before], "DECLARE");
}

} // namespace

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
        else if (opensBlock(t, i, start, s.end) || isWord(t[i], "CASE"))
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
    return first < s.end && opensBlock(t, first, s.begin, s.end);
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

// A statement text is refused before anything is read from it when the
// engine could not take it whole.
void checkStatementText(const QString& sql, const Tokens& t)
{
    if (sql.contains(QChar(0))) throw DatabaseError(QStringLiteral("ORA-00911: invalid character (NUL)"));
    int depth = 0;
    for (const SqlToken& tok : t) {
        if (isSymbol(tok, "(") || isWord(tok, "CASE"))
            ++depth;
        else if (isSymbol(tok, ")") || isWord(tok, "END"))
            --depth;
        if (depth > maxNesting)
            throw DatabaseError(
                QStringLiteral("ORA-01000: statement too complex: expressions nested more than %1 deep").arg(maxNesting));
    }
}

// --- stored functions ----------------------------------------------------------

void checkDepth(int depth)
{
    if (depth > maxRoutineDepth)
        throw DatabaseError(QStringLiteral("ORA-00036: maximum number of recursive SQL levels exceeded"));
}

bool isPositional(const SqlToken& t, int& n)
{
    bool ok = false;
    n = t.kind == Kind::Parameter ? t.text.mid(1).toInt(&ok) : 0;
    return ok;
}

namespace {

// An argument cheap to repeat: one literal, parameter or (dotted) name.
bool isSimpleArgument(const Tokens& arg)
{
    const std::vector<int> sig = significantIn(arg, {0, size(arg)});
    if (sig.size() == 1) return true;
    if (sig.empty() || !startsChain(arg, sig.front())) return false;
    return readChain(arg, sig.front()).end == sig.back() + 1;
}

class FunctionInliner {
public:
    explicit FunctionInliner(const QHash<QString, Routine>& routines)
        : routines_(routines)
    {
    }

    Tokens inlineSpan(const Tokens& t, Span s, int depth)
    {
        Tokens out;
        for (int i = s.begin; i < s.end;) {
            if (!startsChain(t, i)) {
                out.push_back(t[i++]);
                continue;
            }
            const NameChain chain = readChain(t, i);
            const auto routine = routines_.constFind(chain.name());
            if (routine == routines_.constEnd() || !routine->isFunction) {
                append(out, t, {chain.begin, chain.end});
                i = chain.end;
                continue;
            }
            checkDepth(depth + 1);
            std::vector<Tokens> args;
            i = chain.end;
            const int open = nextSignificant(t, chain.end, s.end);
            if (open < s.end && isSymbol(t[open], "(")) {
                const int close = matchingClose(t, open, s.end);
                if (!significantIn(t, {open + 1, close}).empty())
                    for (Span arg : splitAtCommas(t, {open + 1, close})) args.push_back(inlineSpan(t, arg, depth));
                i = close + 1;
            }
            substitute(out, body(chain.name(), routine->body, depth + 1), args);
        }
        return out;
    }

private:
    // A function's body with the functions it calls inlined; :1, :2, ...
    // are still there.
    const Tokens& body(const QString& name, const QString& text, int depth)
    {
        const auto known = bodies_.constFind(name);
        if (known != bodies_.constEnd()) return *known;
        const Tokens t = tokenizeSql(text);
        return bodies_[name] = inlineSpan(t, {0, size(t)}, depth);
    }

    // (body) with :n replaced by (argument n), or NULL when the call passes
    // none. An argument the body uses more than once is bound once, so that
    // nested calls grow the text linearly:
    //   F(G(x)) with F = NVL(:1, :1 || '!')  ->
    //   (SELECT (NVL(VDB$A1_1, VDB$A1_1 || '!')) FROM (SELECT (G(x)) AS VDB$A1_1))
    void substitute(Tokens& out, const Tokens& body, const std::vector<Tokens>& args)
    {
        QHash<int, int> uses;
        int n = 0;
        for (const SqlToken& tok : body)
            if (isPositional(tok, n)) ++uses[n];
        QHash<int, QString> bound;
        for (int k = 1; k <= int(args.size()); ++k)
            if (uses.value(k) > 1 && !isSimpleArgument(args[size_t(k - 1)]))
                bound.insert(k, QStringLiteral("VDB$A%1_%2").arg(k).arg(++boundCount_));

        appendSql(out, bound.isEmpty() ? QStringLiteral("(") : QStringLiteral("(SELECT ("));
        for (const SqlToken& tok : body) {
            if (!isPositional(tok, n)) {
                out.push_back(tok);
            } else if (bound.contains(n)) {
                out.push_back(token(Kind::Word, bound.value(n)));
            } else if (n >= 1 && n <= int(args.size())) {
                out.push_back(token(Kind::Symbol, QStringLiteral("(")));
                appendFlat(out, args[size_t(n - 1)], {0, size(args[size_t(n - 1)])});
                out.push_back(token(Kind::Symbol, QStringLiteral(")")));
            } else {
                out.push_back(token(Kind::Word, QStringLiteral("NULL")));
            }
        }
        if (bound.isEmpty()) {
            appendSql(out, QStringLiteral(")"));
            return;
        }
        appendSql(out, QStringLiteral(") FROM (SELECT "));
        bool first = true;
        for (int k = 1; k <= int(args.size()); ++k) {
            if (!bound.contains(k)) continue;
            appendSql(out, first ? QStringLiteral("(") : QStringLiteral(", ("));
            appendFlat(out, args[size_t(k - 1)], {0, size(args[size_t(k - 1)])});
            appendSql(out, QStringLiteral(") AS ") + bound.value(k));
            first = false;
        }
        appendSql(out, QStringLiteral("))"));
    }

    const QHash<QString, Routine>& routines_;
    QHash<QString, Tokens> bodies_;
    int boundCount_ = 0;
};

} // namespace

// Every call of a stored function is replaced by its body, the arguments
// put in for :1, :2, ...; one used more than once is bound once.
//   select vorta.pkg_vorta.get_empresa from dual
//   -> select (SELECT VALOR FROM VORTA.SESSAO WHERE ...) from dual
// Applies to functions of the catalogue only (procedures run as blocks).
Tokens inlineStoredFunctions(const Tokens& t, const QHash<QString, Routine>& routines, int depth)
{
    if (routines.isEmpty()) return t;
    return FunctionInliner(routines).inlineSpan(t, {0, size(t)}, depth);
}

// --- select lists -------------------------------------------------------------

// The select list of the SELECT at `select`: from after it (and DISTINCT,
// ALL or UNIQUE) to the FROM, INTO or closing parenthesis of its level.
TokenSpan selectList(const Tokens& t, int select)
{
    int begin = nextSignificant(t, select + 1, size(t));
    if (begin < size(t) && (isWord(t[size_t(begin)], "DISTINCT") || isWord(t[size_t(begin)], "ALL")
            || isWord(t[size_t(begin)], "UNIQUE")))
        ++begin;
    else
        begin = select + 1;
    int depth = 0;
    int end = begin;
    for (; end < size(t); ++end) {
        if (isSymbol(t[size_t(end)], "(")) ++depth;
        else if (isSymbol(t[size_t(end)], ")") && --depth < 0) break;
        else if (depth == 0 && (isWord(t[size_t(end)], "FROM") || isWord(t[size_t(end)], "INTO") || isSymbol(t[size_t(end)], ";")))
            break;
    }
    return {begin, end};
}

bool isBareName(const Tokens& t, TokenSpan item)
{
    const std::vector<int> sig = significantIn(t, item);
    return !sig.empty() && startsChain(t, sig.front()) && readChain(t, sig.front()).end == sig.back() + 1;
}

bool hasAlias(const Tokens& t, TokenSpan item)
{
    const std::vector<int> sig = significantIn(t, item);
    if (sig.size() < 2) return false;
    const SqlToken& last = t[size_t(sig.back())];
    return isNamePart(last) && !isWord(last, "END") && !isWord(last, "NULL")
        && !isSymbol(t[size_t(sig[sig.size() - 2])], ".");
}

// Oracle names a computed column by its text: words in capitals, blanks
// as one, strings as written.
QString oracleColumnName(const Tokens& t, TokenSpan item)
{
    QString name;
    const std::vector<int> sig = significantIn(t, item);
    for (int i = sig.front(); i <= sig.back(); ++i) {
        const SqlToken& tok = t[size_t(i)];
        if (!isSignificant(tok)) {
            if (!name.endsWith(u' ')) name += u' ';
        } else {
            name += tok.kind == Kind::Word ? tok.text.toUpper() : tok.text;
        }
    }
    return name;
}

Tokens withItemAliases(const Tokens& t, const std::function<QString(TokenSpan)>& nameOf)
{
    QHash<int, QString> aliasAfter; // token index -> alias written after it
    for (int i = 0; i < size(t); ++i) {
        if (!isWord(t[size_t(i)], "SELECT")) continue;
        for (const TokenSpan item : splitAtCommas(t, selectList(t, i))) {
            const QString name = nameOf(item);
            if (name.isEmpty()) continue;
            aliasAfter.insert(significantIn(t, item).back(),
                              QStringLiteral(" AS \"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\""))));
        }
    }
    if (aliasAfter.isEmpty()) return t;
    Tokens out;
    out.reserve(t.size() + size_t(aliasAfter.size()));
    for (int i = 0; i < size(t); ++i) {
        out.push_back(t[size_t(i)]);
        const auto alias = aliasAfter.constFind(i);
        if (alias != aliasAfter.constEnd()) appendSql(out, *alias);
    }
    return out;
}

namespace {

// --- the (+) outer-join mark ------------------------------------------------



// A FROM-list entry and what its conditions refer to it by.
struct FromItem {
    Span span;
    QStringList names; // alias, or table name and its last part
    QString reference; // what names its columns in a select list (alias or table name as written)
    bool outer = false;
    std::vector<Span> conditions; // ON conditions (outer entries)
    QSet<int> needs; // other entries its conditions name
};

FromItem describeFromItem(const Tokens& t, Span s)
{
    FromItem item{s, {}, {}, false, {}, {}};
    const std::vector<int> sig = significantIn(t, s);
    if (sig.empty()) throw DatabaseError(QStringLiteral("ORA-00903: invalid table name"));
    int depth = 0;
    for (int i : sig) {
        if (isSymbol(t[i], "("))
            ++depth;
        else if (isSymbol(t[i], ")"))
            --depth;
        else if (depth == 0 && isWord(t[i], "JOIN"))
            throw DatabaseError(outerJoinError);
    }
    const int last = sig.back();
    const int before = sig.size() > 1 ? sig[sig.size() - 2] : -1;
    const bool aliased = before >= 0 && isNamePart(t[last]) && !isSymbol(t[before], ".");
    if (aliased) {
        item.names << namePartText(t[last]);
        item.reference = t[last].text;
    } else if (isNamePart(t[last])) {
        const NameChain chain = readChainBackwards(t, last);
        item.names << chain.name() << chain.names.last();
        item.reference = spanText(t, {chain.begin, chain.end});
    }
    return item;
}

int findItem(const std::vector<FromItem>& items, const QString& qualifier)
{
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].names.contains(qualifier)) return i;
    return -1;
}

QString qualifierOf(const NameChain& chain)
{
    QStringList names = chain.names;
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

// A condition without its (+) marks, each comment made a blank.
void appendCondition(Tokens& out, const Tokens& t, Span c)
{
    Tokens kept;
    for (int i = c.begin; i < c.end; ++i)
        if (!isSymbol(t[i], "(+)")) kept.push_back(t[i]);
    appendFlat(out, kept, {0, size(kept)});
}

// Rewrites the query block holding the (+) mark at `mark`.
Tokens rewriteOuterJoinBlock(const Tokens& t, int mark, InnerEntries inner)
{
    const int n = size(t);
    std::vector<int> depth(size_t(n) + 1, 0);
    for (int i = 0, d = 0; i < n; ++i) {
        depth[size_t(i)] = d;
        if (isSymbol(t[i], "("))
            ++d;
        else if (isSymbol(t[i], ")"))
            --d;
    }
    const int level = depth[size_t(mark)];
    const auto findBackwards = [&](int from, const char* word) {
        for (int j = from; j >= 0 && depth[size_t(j)] >= level; --j)
            if (depth[size_t(j)] == level && isWord(t[j], word)) return j;
        return -1;
    };
    const int where = findBackwards(mark - 1, "WHERE");
    const int from = where < 0 ? -1 : findBackwards(where - 1, "FROM");
    if (from < 0) throw DatabaseError(outerJoinError);
    const int select = findBackwards(from - 1, "SELECT");

    static const QSet<QString> clauseEnds = {QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("UNION"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"), QStringLiteral("EXCEPT"), QStringLiteral("HAVING"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("LIMIT"), QStringLiteral("WINDOW")};
    int end = where + 1;
    for (; end < n; ++end) {
        if (depth[size_t(end)] != level) continue;
        if (isSymbol(t[end], ")") || isSymbol(t[end], ";")) break;
        if (t[end].kind == Kind::Word && clauseEnds.contains(t[end].text.toUpper())) break;
    }
    // Only WHERE conditions can carry the mark (not the select list, GROUP BY, ORDER BY, ...).
    if (mark >= end) throw DatabaseError(outerJoinError);

    std::vector<FromItem> items;
    for (Span s : splitAtCommas(t, {from + 1, where})) items.push_back(describeFromItem(t, s));

    std::vector<Span> remaining;
    for (Span c : conjuncts(t, {where + 1, end})) {
        int outer = -1;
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
            } else if (startsChain(t, i)) {
                const NameChain chain = readChain(t, i);
                if (chain.parts.size() > 1) {
                    const int item = findItem(items, qualifierOf(chain));
                    if (item >= 0) named.insert(item);
                }
            }
        }
        if (outer < 0) {
            remaining.push_back(c);
            continue;
        }
        items[size_t(outer)].outer = true;
        items[size_t(outer)].conditions.push_back(c);
        items[size_t(outer)].needs.unite(named);
    }

    bool anyInner = false;
    for (const FromItem& item : items) anyInner = anyInner || !item.outer;
    if (!anyInner) throw DatabaseError(outerJoinError);

    Tokens out;
    const Span selectList{select + 1, from};
    const std::vector<int> listed = select >= 0 ? significantIn(t, selectList) : std::vector<int>{};
    if (listed.size() == 1 && isSymbol(t[listed.front()], "*")) {
        // SELECT * keeps the columns in FROM order, although the inner
        // entries now come first.
        append(out, t, {0, listed.front()});
        bool first = true;
        bool named = true;
        for (const FromItem& item : items) named = named && !item.reference.isEmpty();
        if (named) {
            for (const FromItem& item : items) {
                appendSql(out, (first ? QString() : QStringLiteral(", ")) + item.reference + QStringLiteral(".*"));
                first = false;
            }
        } else {
            out.push_back(t[listed.front()]);
        }
        append(out, t, {listed.front() + 1, from + 1});
    } else {
        append(out, t, {0, from + 1});
    }
    bool first = true;
    for (const FromItem& item : items) {
        if (item.outer) continue;
        appendSql(out, first                               ? QStringLiteral(" ")
                       : inner == InnerEntries::CrossJoined ? QStringLiteral(" CROSS JOIN ")
                                                            : QStringLiteral(", "));
        appendFlat(out, t, item.span);
        first = false;
    }
    for (int i : joinOrder(items)) {
        appendSql(out, QStringLiteral(" LEFT JOIN "));
        appendFlat(out, t, items[size_t(i)].span);
        appendSql(out, QStringLiteral(" ON "));
        for (size_t k = 0; k < items[size_t(i)].conditions.size(); ++k) {
            if (k) appendSql(out, QStringLiteral(" AND "));
            appendCondition(out, t, items[size_t(i)].conditions[k]);
        }
    }
    for (size_t k = 0; k < remaining.size(); ++k) {
        appendSql(out, k ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "));
        appendFlat(out, t, remaining[k]);
    }
    appendSql(out, QStringLiteral(" "));
    append(out, t, {end, n});
    return out;
}

} // namespace

// The (+) mark of a WHERE condition becomes a LEFT JOIN of the marked
// table, the condition its ON clause; other conditions stay in WHERE:
//   SELECT * FROM b, a WHERE b.x(+) = a.x AND a.y = 1
//   -> SELECT b.*, a.* FROM a LEFT JOIN b ON b.x = a.x WHERE a.y = 1
// Applies to each query block with a mark, inner blocks first; a derived
// table in the FROM list is one entry, whatever joins it holds. A mark
// outside WHERE, or naming no FROM entry, is ORA-01416.
Tokens rewriteOuterJoins(const Tokens& input, InnerEntries inner)
{
    Tokens t = input;
    for (;;) {
        int mark = -1;
        for (int i = 0; i < size(t) && mark < 0; ++i)
            if (isSymbol(t[i], "(+)")) mark = i;
        if (mark < 0) return t;
        t = rewriteOuterJoinBlock(t, mark, inner);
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

namespace {

// Reads a statement once, left to right, handing each chain of operands
// joined by the chain's operators to its writer; groups and CASE ... END are
// read by recursion, so the work is linear.
class OperatorChainWriter {
public:
    OperatorChainWriter(const Tokens& t, ChainOperator isOperator, const ChainWrite& write)
        : t_(t)
        , isOperator_(isOperator)
        , write_(write)
        , match_(size_t(t.size()), -1)
    {
        std::vector<int> open;
        for (int i = 0; i < size(t); ++i) {
            if (isSymbol(t[i], "(") || isWord(t[i], "CASE")) {
                open.push_back(i);
            } else if ((isSymbol(t[i], ")") || isWord(t[i], "END")) && !open.empty()
                && isSymbol(t[open.back()], "(") == isSymbol(t[i], ")")) {
                match_[size_t(open.back())] = i;
                open.pop_back();
            }
        }
    }

    Tokens write()
    {
        Tokens out;
        writeRange(0, size(t_), out);
        return out;
    }

private:
    // Writes [begin, end): units, and each chain through the chain's writer.
    // An operator with no operand before it is written as it stands (a
    // sign, the * of SELECT *), except ||, which needs one.
    void writeRange(int begin, int end, Tokens& out)
    {
        int lastStart = -1; // where the last unit written starts in out
        int lastEnd = -1;
        int lastSource = -1; // and in the statement
        for (int i = begin; i < end;) {
            if (isOperator_(t_[i]) && lastStart < 0 && isSymbol(t_[i], "||"))
                throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
            if (isOperator_(t_[i]) && lastStart >= 0) {
                Tokens asWritten(out.begin() + lastStart, out.end());
                std::vector<ChainOperand> operands{{Tokens(out.begin() + lastStart, out.begin() + lastEnd),
                    {lastSource, previousSignificant(t_, i - 1) + 1}}};
                out.resize(size_t(lastStart));
                std::vector<int> operators;
                while (i < end && isOperator_(t_[i])) {
                    operators.push_back(i);
                    const int start = nextSignificant(t_, i + 1, end);
                    if (start >= end) throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
                    append(asWritten, t_, {i, start});
                    ChainOperand operand{{}, {start, start}};
                    i = writeOperand(start, end, operand.written);
                    operand.source.end = i;
                    asWritten.insert(asWritten.end(), operand.written.begin(), operand.written.end());
                    operands.push_back(std::move(operand));
                    const int next = nextSignificant(t_, i, end);
                    if (next < end && isOperator_(t_[next])) {
                        append(asWritten, t_, {i, next});
                        i = next;
                    }
                }
                lastStart = int(out.size());
                if (!write_(operands, operators, out)) out.insert(out.end(), asWritten.begin(), asWritten.end());
                lastEnd = int(out.size());
                continue;
            }
            if (!isSignificant(t_[i])) {
                out.push_back(t_[i++]);
                continue;
            }
            const bool operand = isSymbol(t_[i], "(") || isWord(t_[i], "CASE")
                || (isNamePart(t_[i]) && !isKeywordBeforeParenthesis(t_[i])) || t_[i].kind == Kind::String
                || t_[i].kind == Kind::Number || t_[i].kind == Kind::Parameter;
            lastStart = int(out.size());
            lastSource = i;
            i = writeUnit(i, end, out);
            lastEnd = int(out.size());
            if (!operand) lastStart = -1;
        }
    }

    // An operand after an operator: a unit, or a sign and a unit.
    int writeOperand(int i, int end, Tokens& out)
    {
        if (isSymbol(t_[i], "-") || isSymbol(t_[i], "+")) {
            out.push_back(t_[i]);
            const int next = nextSignificant(t_, i + 1, end);
            if (next >= end) throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
            append(out, t_, {i + 1, next});
            return writeUnit(next, end, out);
        }
        return writeUnit(i, end, out);
    }

    // One unit: a group, CASE ... END, a (dotted) name with its call's
    // arguments, a DATE literal, or a single token.
    int writeUnit(int i, int end, Tokens& out)
    {
        if (isSymbol(t_[i], "(") || isWord(t_[i], "CASE")) return writeGroup(i, end, out);
        if (!isNamePart(t_[i]) || isKeywordBeforeParenthesis(t_[i])) {
            out.push_back(t_[i]);
            return i + 1;
        }
        const NameChain chain = startsChain(t_, i) ? readChain(t_, i) : NameChain{i, i + 1, {i}, {}};
        append(out, t_, {i, chain.end});
        const int next = nextSignificant(t_, chain.end, end);
        if (next < end && isSymbol(t_[next], "(")) {
            append(out, t_, {chain.end, next});
            return writeGroup(next, end, out);
        }
        if (next < end && t_[next].kind == Kind::String && chain.parts.size() == 1
            && (isWord(t_[i], "DATE") || isWord(t_[i], "TIMESTAMP"))) {
            append(out, t_, {chain.end, next + 1});
            return next + 1;
        }
        return chain.end;
    }

    int writeGroup(int open, int end, Tokens& out)
    {
        const int close = match_[size_t(open)];
        if (close < 0 || close >= end)
            throw DatabaseError(isSymbol(t_[open], "(") ? QStringLiteral("ORA-00907: missing right parenthesis")
                                                        : QStringLiteral("ORA-00905: missing keyword END"));
        out.push_back(t_[open]);
        writeRange(open + 1, close, out);
        out.push_back(t_[close]);
        return close + 1;
    }

    const Tokens& t_;
    const ChainOperator isOperator_;
    const ChainWrite& write_;
    std::vector<int> match_; // the closing token of each ( and CASE
};

bool isConcatenation(const SqlToken& t)
{
    return isSymbol(t, "||");
}

// callOpen a, b, ... callClose; a long chain as calls of calls, as
// engines take a bounded number of arguments per call.
void writeCall(const std::vector<ChainOperand>& operands, const QString& callOpen, const QString& callClose, Tokens& out)
{
    constexpr size_t maxArguments = 100;
    Tokens call;
    size_t k = 0;
    while (k < operands.size()) {
        Tokens next;
        appendSql(next, callOpen);
        size_t written = 0;
        if (!call.empty()) {
            next.insert(next.end(), call.begin(), call.end());
            ++written;
        }
        for (; k < operands.size() && written < maxArguments; ++k, ++written) {
            if (written) appendSql(next, QStringLiteral(", "));
            appendFlat(next, operands[k].written, {0, size(operands[k].written)});
        }
        appendSql(next, callClose);
        call = std::move(next);
    }
    out.insert(out.end(), call.begin(), call.end());
}

} // namespace

Tokens rewriteOperatorChains(const Tokens& t, ChainOperator isOperator, const ChainWrite& write)
{
    return OperatorChainWriter(t, isOperator, write).write();
}

// a || b || c becomes a call that reads NULL as an empty text, as Oracle
// does (the engine's || would give NULL):
//   select nome || ' - ' || cidade from loja.cliente
//   -> select VDB_CONCAT(nome, ' - ', cidade) from loja.cliente
// An operand is a literal, a name, a call, a group or CASE ... END.
Tokens rewriteConcatenation(const Tokens& t, const QString& callOpen, const QString& callClose)
{
    bool any = false;
    for (const SqlToken& tok : t) any = any || isSymbol(tok, "||");
    if (!any) return t;
    return rewriteOperatorChains(t, isConcatenation, [&](const std::vector<ChainOperand>& operands, const std::vector<int>&, Tokens& out) {
        writeCall(operands, callOpen, callClose, out);
        return true;
    });
}

} // namespace vdb::oracle
