/*
 * Tells from an Oracle statement's tokens alone what kind of value an expression gives, or which
 * column and tables it comes from. The functions at the end set up a SelectListReader, which finds
 * the FROM entries of a query block (its scope) and classifies expressions against them. Reading
 * recurses into subqueries and derived tables, with a nesting count passed down as the limit. A
 * plain table column is returned as a name with its candidate tables; the caller's lookup is asked
 * for its kind only where arithmetic or expressionKindAt needs one. What is not recognised gives
 * an empty source, not an error.
 */
#include "SelectList.h"

#include <QHash>

namespace vdb::oracle {

namespace {

using Kind = SqlToken::Kind;

// Derived tables and scalar subqueries are followed this deep; past it a
// column's kind comes from its values.
constexpr int maxNesting = 16;

// One entry of a FROM clause, or the target of an UPDATE or DELETE. At most one of table and
// derivedSelect is set; an entry with neither stays in the scope but gives column() nothing.
struct ScopeItem {
    QStringList names; // alias, or table name and its last part
    QString table; // table name (SCHEMA.TABLE); empty for a derived table
    int derivedSelect = -1; // the SELECT of a derived table
};
using Scope = std::vector<ScopeItem>;

// The name is what column() compares when an outer block asks a derived table for a column; an
// item without a name cannot be found that way.
struct NamedSource {
    QString name; // output name of the item, when it has one
    ColumnSource source;
};

// Functions whose result kind does not depend on their arguments. The keys are upper case and
// unqualified, and call() looks names up as they stand. Float stands for numbers in general, whole
// ones such as COUNT included.
const QHash<QString, ColumnKind>& fixedKinds()
{
    static const QHash<QString, ColumnKind> kinds = [] {
        QHash<QString, ColumnKind> k;
        for (const char* f : {"COUNT", "SUM", "AVG", "LENGTH", "INSTR", "TO_NUMBER", "MOD", "FLOOR", "CEIL", "SIGN",
                 "POWER", "ABS", "SQRT", "MONTHS_BETWEEN", "EXP", "LN", "LOG"})
            k.insert(QLatin1String(f), ColumnKind::Float);
        for (const char* f : {"TO_CHAR", "UPPER", "LOWER", "SUBSTR", "RPAD", "LPAD", "TRIM", "LTRIM", "RTRIM",
                 "REPLACE", "CONCAT", "INITCAP", "CHR", "VDB_CONCAT", "TRANSLATE"})
            k.insert(QLatin1String(f), ColumnKind::String);
        for (const char* f : {"TO_DATE", "LAST_DAY", "ADD_MONTHS", "NEXT_DAY", "SYSDATE"})
            k.insert(QLatin1String(f), ColumnKind::DateTime);
        return k;
    }();
    return kinds;
}

// Functions whose result has the type of their first argument.
bool followsFirstArgument(const QString& f)
{
    // TRUNC and ROUND belong here and not among the fixed kinds because they take dates as well as
    // numbers: TRUNC(SYSDATE) is a date, TRUNC(2.5) a number.
    static const QSet<QString> names = {QStringLiteral("NVL"), QStringLiteral("COALESCE"), QStringLiteral("MAX"),
        QStringLiteral("MIN"), QStringLiteral("TRUNC"), QStringLiteral("ROUND"), QStringLiteral("GREATEST"),
        QStringLiteral("LEAST")};
    return names.contains(f);
}

// Words that stand before JOIN. scopeOf() splits at JOIN itself, so these are left at the tail of
// the entry before it and would pass for its alias.
bool isJoinWord(const SqlToken& t)
{
    return isWord(t, "LEFT") || isWord(t, "RIGHT") || isWord(t, "INNER") || isWord(t, "OUTER") || isWord(t, "FULL")
        || isWord(t, "CROSS") || isWord(t, "NATURAL");
}

// The first of these words outside parentheses ends the FROM entries. The set operators are among
// them because what follows is another query block with a scope of its own. A quoted name spelled
// like one of them does not count.
bool endsFromClause(const SqlToken& t)
{
    static const QSet<QString> words = {QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"),
        QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
        QStringLiteral("EXCEPT"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("LIMIT"),
        QStringLiteral("WINDOW")};
    return t.kind == Kind::Word && words.contains(t.text.toUpper());
}

// Keeps no results between calls: a derived table's select list is read again for each column
// looked up in it. read(), expression() and column() call one another, and each step into a group,
// an argument, a CASE result or a subquery adds one to `nesting`, which bounds the recursion.
class SelectListReader {
public:
    SelectListReader(const SqlTokens& t, const QSet<QString>& schemas, const ColumnKindLookup& columnKind)
        : t_(t)
        , schemas_(schemas)
        , columnKind_(columnKind)
    {
    }

    // Items of the query block whose SELECT keyword is at `select`.
    std::vector<NamedSource> read(int select, int nesting)
    {
        std::vector<NamedSource> out;
        if (nesting > maxNesting) return out;
        const int end = blockEnd(select + 1);
        // Only a FROM outside parentheses counts, so the one in EXTRACT(YEAR FROM d) does not end
        // the list. Without a FROM, `from` equals `end`: the list runs to the end of the block and
        // the scope is empty.
        const int from = firstAtDepthZero(select + 1, end, [](const SqlToken& tok) { return isWord(tok, "FROM"); });
        const Scope scope = from < end ? scopeOf(from + 1, end) : Scope{};
        bool first = true;
        // Each item adds exactly one entry, even when nothing is known of it, so that positions in
        // the result match positions in the select list.
        for (TokenSpan item : splitAtCommas(t_, {select + 1, from})) {
            out.push_back(selectItem(item, first, scope, nesting));
            first = false;
        }
        return out;
    }

    // The column named at `chain`, in the scope of the block around it.
    ColumnSource columnAt(int chain)
    {
        const NameChain name = readChain(t_, chain);
        // At most schema, table and column. The qualifier is joined again with dots, so S.EMP.SAL
        // looks for an entry that answers to S.EMP, and a lone SAL has an empty qualifier, which
        // fits every entry.
        if (name.names.size() > 3) return {};
        QStringList qualifier = name.names;
        qualifier.removeLast();
        return column(qualifier.join(u'.'), name.names.last(), scopeAround(chain), 0);
    }

    // The kind of the expression at `span`, in the scope of the block around it.
    ColumnKind kindAt(TokenSpan span) { return kindOf(expression(span, scopeAround(span.begin), 0)); }

private:
    // A source's kind, a table column's as declared.
    ColumnKind kindOf(const ColumnSource& s) const
    {
        // The lookup is asked only for a source that names tables and has no kind yet; it may be
        // empty, and then the kind stays Unknown.
        if (s.kind != ColumnKind::Unknown || s.tables.isEmpty() || !columnKind_) return s.kind;
        return columnKind_(s);
    }

    // Walks back from `i` to the SELECT of the block that holds it. Going backwards, a ")" enters
    // a group that ends before `i`, and a SELECT inside it is passed over; a "(" at depth 0 opens
    // a group around `i`, and the search goes on outside it. Only the nearest such SELECT gives
    // the scope. With none, the statement may be an UPDATE or DELETE, whose target table is the
    // scope.
    Scope scopeAround(int i) const
    {
        int depth = 0;
        for (int j = i - 1; j >= 0; --j) {
            const SqlToken& tok = t_[size_t(j)];
            if (isSymbol(tok, ")")) {
                ++depth;
            } else if (isSymbol(tok, "(")) {
                // A group or a call's arguments around `i`: its block is outside.
                if (depth > 0) --depth;
            } else if (depth == 0 && isWord(tok, "SELECT")) {
                const int end = blockEnd(j + 1);
                const int from
                    = firstAtDepthZero(j + 1, end, [](const SqlToken& w) { return isWord(w, "FROM"); });
                return from < end ? scopeOf(from + 1, end) : Scope{};
            }
        }
        // UPDATE table ... or DELETE [FROM] table ...
        const std::vector<int> sig = significantIn(t_, {0, int(t_.size())});
        size_t k = 0;
        if (k < sig.size() && isWord(t_[size_t(sig[k])], "UPDATE")) {
            ++k;
        } else if (k < sig.size() && isWord(t_[size_t(sig[k])], "DELETE")) {
            ++k;
            if (k < sig.size() && isWord(t_[size_t(sig[k])], "FROM")) ++k;
        } else {
            return {};
        }
        if (k >= sig.size() || !isNamePart(t_[size_t(sig[k])])) return {};
        const NameChain table = readChain(t_, sig[k]);
        // Builds the token list scopeItem() expects: the table name and, if there is one, its
        // alias. UPDATE EMP E SET gives EMP and E; in DELETE FROM EMP WHERE the word after the
        // table is no alias, so EMP stands alone.
        std::vector<int> itemSig;
        for (size_t m = k; m < sig.size() && sig[m] < table.end; ++m) itemSig.push_back(sig[m]);
        const size_t after = k + itemSig.size();
        if (after < sig.size() && isNamePart(t_[size_t(sig[after])]) && !isWord(t_[size_t(sig[after])], "SET")
            && !isWord(t_[size_t(sig[after])], "WHERE"))
            itemSig.push_back(sig[after]);
        return {scopeItem(itemSig)};
    }

    // One past the query block starting at i: the ")" that closes the
    // parentheses around it, or the end.
    int blockEnd(int i) const
    {
        // The depth is tested before it is lowered. In "f(a) FROM t)" the first ")" finds depth 1
        // and lowers it to 0; the second finds 0 and is the one that closes the block.
        int depth = 0;
        for (; i < int(t_.size()); ++i) {
            if (isSymbol(t_[size_t(i)], "("))
                ++depth;
            else if (isSymbol(t_[size_t(i)], ")") && depth-- == 0)
                return i;
        }
        return int(t_.size());
    }

    // The first token outside parentheses that `pred` accepts, or `end` when there is none, so
    // callers compare the result with `end`. The parentheses themselves are not offered to `pred`.
    template <typename Pred> int firstAtDepthZero(int i, int end, Pred pred) const
    {
        int depth = 0;
        for (; i < end; ++i) {
            const SqlToken& tok = t_[size_t(i)];
            if (isSymbol(tok, "("))
                ++depth;
            else if (isSymbol(tok, ")"))
                --depth;
            else if (depth == 0 && pred(tok))
                return i;
        }
        return end;
    }

    // Entries are split at commas and at JOIN, then cut at ON. "M LEFT JOIN MP ON MP.X = M.X"
    // gives "M LEFT" and "MP ON ..."; dropping the LEFT and the condition leaves M and MP.
    Scope scopeOf(int begin, int blockEnd) const
    {
        const int end = firstAtDepthZero(begin, blockEnd, endsFromClause);
        Scope scope;
        const auto parts = splitOutsideParentheses(t_, {begin, end},
            [&](int i) { return isSymbol(t_[size_t(i)], ",") || isWord(t_[size_t(i)], "JOIN"); });
        for (TokenSpan part : parts) {
            const int on = firstAtDepthZero(part.begin, part.end, [](const SqlToken& tok) { return isWord(tok, "ON"); });
            std::vector<int> sig = significantIn(t_, {part.begin, on});
            while (!sig.empty() && isJoinWord(t_[size_t(sig.back())])) sig.pop_back();
            // scopeItem() takes the first and last token without a check, so an entry with nothing
            // left must not reach it.
            if (!sig.empty()) scope.push_back(scopeItem(sig));
        }
        return scope;
    }

    // Needs at least one token in `sig`, the significant tokens of one entry without join words or
    // ON.
    ScopeItem scopeItem(const std::vector<int>& sig) const
    {
        ScopeItem item;
        const SqlToken& last = t_[size_t(sig.back())];
        if (isSymbol(t_[size_t(sig.front())], "(")) {
            // A parenthesis that does not open with SELECT, such as a group of joined tables, is
            // not followed: the entry keeps its alias but has no columns to offer.
            const int inner = nextSignificant(t_, sig.front() + 1, int(t_.size()));
            if (inner < int(t_.size()) && isWord(t_[size_t(inner)], "SELECT")) item.derivedSelect = inner;
            if (isNamePart(last)) item.names << namePartText(last);
            return item;
        }
        if (!isNamePart(t_[size_t(sig.front())])) return item;
        const NameChain chain = readChain(t_, sig.front());
        // The first name is taken as a schema only when it is one of the known schemas; otherwise
        // the whole chain is the table name.
        const bool qualified = chain.names.size() > 1 && schemas_.contains(chain.names[0]);
        item.table = qualified ? chain.names[0] + u'.' + chain.names[1] : chain.name();
        // An alias hides the table name, as in Oracle: S.EMP E answers to E alone. Without an
        // alias it answers to both S.EMP and EMP, so either can qualify a column.
        if (sig.back() >= chain.end && isNamePart(last))
            item.names << namePartText(last);
        else
            item.names << chain.name() << chain.names.last();
        return item;
    }

    NamedSource selectItem(TokenSpan item, bool first, const Scope& scope, int nesting)
    {
        std::vector<int> sig = significantIn(t_, item);
        // DISTINCT, ALL or UNIQUE belongs to the whole list but lands in the first item's span;
        // left there, it would be read as the start of the expression.
        if (first && !sig.empty()
            && (isWord(t_[size_t(sig[0])], "DISTINCT") || isWord(t_[size_t(sig[0])], "ALL")
                || isWord(t_[size_t(sig[0])], "UNIQUE")))
            sig.erase(sig.begin());
        if (sig.empty()) return {};
        NamedSource out;
        int exprEnd = sig.back() + 1;
        const SqlToken& last = t_[size_t(sig.back())];
        // A last word is an alias when it follows AS or something that can end an expression:
        // COUNT(*) N is named N. In E.SAL the token before SAL is a dot and in A + B an operator,
        // so neither has an alias. END is excluded because it closes a CASE.
        if (sig.size() >= 2 && isNamePart(last) && !isWord(last, "END")) {
            const SqlToken& before = t_[size_t(sig[sig.size() - 2])];
            if (isWord(before, "AS")) {
                out.name = namePartText(last);
                exprEnd = sig[sig.size() - 2];
            } else if (isSymbol(before, ")") || before.kind == Kind::String || before.kind == Kind::Number
                || isNamePart(before)) {
                out.name = namePartText(last);
                exprEnd = sig.back();
            }
        }
        const TokenSpan expr{sig.front(), exprEnd};
        // A column without an alias is named by the last part of its chain, E.SAL by SAL. This
        // holds only if nothing follows the chain; a call or a longer expression stays unnamed.
        if (out.name.isEmpty() && isNamePart(t_[size_t(sig.front())])) {
            const NameChain chain = readChain(t_, sig.front());
            if (nextSignificant(t_, chain.end, exprEnd) == exprEnd) out.name = chain.names.last();
        }
        out.source = expression(expr, scope, nesting);
        return out;
    }

    // Tells a binary operator from a sign or a star: it must follow something that can end an
    // operand. In 5 * -1 the minus follows "*" and is a sign; the star of T.* follows a dot and is
    // no operator.
    bool isOperator(int k, const std::vector<int>& sig) const
    {
        const SqlToken& tok = t_[size_t(sig[size_t(k)])];
        if (!(isSymbol(tok, "+") || isSymbol(tok, "-") || isSymbol(tok, "*") || isSymbol(tok, "/"))) return false;
        if (k == 0) return false;
        const SqlToken& prev = t_[size_t(sig[size_t(k - 1)])];
        return isSymbol(prev, ")") || prev.kind == Kind::Word || prev.kind == Kind::QuotedName
            || prev.kind == Kind::Number || prev.kind == Kind::String || prev.kind == Kind::Parameter;
    }

    // Looks only at operators outside parentheses and CASE ... END, which count alike as levels of
    // depth. One || there makes the whole text, whatever arithmetic stands beside it; next comes
    // arithmetic, and an expression with neither is a single operand for unit().
    ColumnSource expression(TokenSpan span, const Scope& scope, int nesting)
    {
        const std::vector<int> sig = significantIn(t_, span);
        if (sig.empty() || nesting > maxNesting) return {};
        std::vector<int> operators;
        bool concatenated = false;
        int depth = 0;
        for (int k = 0; k < int(sig.size()); ++k) {
            const SqlToken& tok = t_[size_t(sig[size_t(k)])];
            if (isSymbol(tok, "(") || isWord(tok, "CASE"))
                ++depth;
            else if (isSymbol(tok, ")") || isWord(tok, "END"))
                --depth;
            else if (depth == 0 && isSymbol(tok, "||"))
                concatenated = true;
            else if (depth == 0 && isOperator(k, sig))
                operators.push_back(k);
        }
        if (concatenated) return {ColumnKind::String, {}, {}, 0};
        if (!operators.empty()) return arithmetic(sig, operators, span.end, scope, nesting);
        return unit(sig, span.end, scope, nesting);
    }

    // The terms of a sum left to right (sumKind); a product is a number.
    ColumnSource arithmetic(
        const std::vector<int>& sig, const std::vector<int>& operators, int end, const Scope& scope, int nesting)
    {
        ColumnKind sum = ColumnKind::Unknown;
        ColumnKind term = ColumnKind::Unknown;
        const SqlToken* sign = nullptr; // before the term; none before the first
        int start = sig.front();
        // One round per operand, one more than there are operators. In SYSDATE - 2 * 7 the first
        // term ends at the minus, so the sum is a date; the 2 ends no term because "*" follows;
        // the 7 completes a product, a number, and date minus number stays a date.
        for (size_t k = 0; k <= operators.size(); ++k) {
            const int stop = k < operators.size() ? sig[size_t(operators[k])] : end;
            const ColumnKind operand = kindOf(expression({start, stop}, scope, nesting));
            // `start` is one past the operator that ended the previous operand, so the token just
            // before it is that operator even when blanks follow it.
            const bool product = k > 0 && (isSymbol(t_[size_t(start - 1)], "*") || isSymbol(t_[size_t(start - 1)], "/"));
            term = product ? ColumnKind::Float : operand;
            const bool termEnds = k == operators.size() || isSymbol(t_[size_t(stop)], "+") || isSymbol(t_[size_t(stop)], "-");
            if (termEnds) {
                sum = sign ? sumKind(sum, isSymbol(*sign, "-"), term) : term;
                if (k < operators.size()) sign = &t_[size_t(stop)];
            }
            start = stop + 1;
        }
        // Arithmetic that does not come out as a date counts as a number, even if the kinds of its
        // operands are unknown.
        return {sum == ColumnKind::DateTime ? ColumnKind::DateTime : ColumnKind::Float, {}, {}, 0};
    }

    // A single operand, told by its first token. A leading sign means a number without reading
    // further.
    ColumnSource unit(const std::vector<int>& sig, int end, const Scope& scope, int nesting)
    {
        const int first = sig.front();
        const SqlToken& tok = t_[size_t(first)];
        switch (tok.kind) {
        case Kind::Number:
            return {ColumnKind::Float, {}, {}, 0};
        case Kind::String:
            // Oracle takes '' for NULL, which says nothing of a kind; with an empty source, DECODE
            // and CASE go on to their next result.
            if (tok.text == QLatin1String("''")) return {};
            return {ColumnKind::String, {}, {},
                int(tok.text.size()) - 2 - int(tok.text.count(QStringLiteral("''")))};
        case Kind::Symbol:
            if (isSymbol(tok, "-") || isSymbol(tok, "+")) return {ColumnKind::Float, {}, {}, 0};
            if (isSymbol(tok, "(")) return parenthesised(first, scope, nesting);
            return {};
        case Kind::Word:
            if (isWord(tok, "CASE")) return caseResult(first, end, scope, nesting);
            // DATE or TIMESTAMP makes a literal only with a string after it; otherwise the word is
            // read as a name.
            if ((isWord(tok, "DATE") || isWord(tok, "TIMESTAMP")) && sig.size() > 1
                && t_[size_t(sig[1])].kind == Kind::String)
                return {ColumnKind::DateTime, {}, {}, 0};
            [[fallthrough]];
        case Kind::QuotedName:
            return named(first, end, scope, nesting);
        default:
            return {};
        }
    }

    ColumnSource parenthesised(int open, const Scope& scope, int nesting)
    {
        const int close = matchingClose(t_, open, int(t_.size()));
        const int inner = nextSignificant(t_, open + 1, close);
        if (inner < close && isWord(t_[size_t(inner)], "SELECT")) {
            // A scalar subquery has the source of its first item, read in its own scope and not in
            // the one passed in.
            const std::vector<NamedSource> items = read(inner, nesting + 1);
            return items.empty() ? ColumnSource{} : items.front().source;
        }
        return expression({open + 1, close}, scope, nesting + 1);
    }

    // The first THEN or ELSE result that tells its kind.
    ColumnSource caseResult(int caseToken, int end, const Scope& scope, int nesting)
    {
        int depth = 0;
        int resultStart = -1;
        // The CASE itself raises the depth to 1, so only its own WHEN, THEN, ELSE and END are seen
        // there, not those of a nested CASE. In CASE WHEN c THEN NULL ELSE 'x' END the ELSE ends
        // the NULL result, which tells nothing, and starts the next; END then ends 'x', and the
        // answer is text.
        for (int i = caseToken; i < end; ++i) {
            const SqlToken& tok = t_[size_t(i)];
            const bool closes = isWord(tok, "END") && depth == 1;
            if (depth == 1 && resultStart >= 0 && (isWord(tok, "WHEN") || isWord(tok, "ELSE") || closes)) {
                const ColumnSource s = expression({resultStart, i}, scope, nesting + 1);
                // A column with tables is an answer too, though its kind is still unknown: the
                // lookup may settle it later.
                if (s.kind != ColumnKind::Unknown || !s.tables.isEmpty()) return s;
                resultStart = -1;
            }
            if (depth == 1 && (isWord(tok, "THEN") || isWord(tok, "ELSE"))) resultStart = i + 1;
            if (isWord(tok, "CASE") || isSymbol(tok, "("))
                ++depth;
            else if (isWord(tok, "END") || isSymbol(tok, ")"))
                --depth;
            if (depth == 0) break;
        }
        return {};
    }

    ColumnSource named(int first, int end, const Scope& scope, int nesting)
    {
        const NameChain chain = readChain(t_, first);
        const int next = nextSignificant(t_, chain.end, end);
        // What follows a call's closing parenthesis is not looked at, so COUNT(*) OVER (...) is
        // still a number. A name followed by anything but a parenthesis tells nothing.
        if (next < end && isSymbol(t_[size_t(next)], "(")) return call(chain, next, scope, nesting);
        if (next < end) return {};
        const QString last = chain.names.last();
        if (chain.names.size() == 1) {
            if (last == QLatin1String("SYSDATE")) return {ColumnKind::DateTime, {}, {}, 0};
            if (last == QLatin1String("ROWNUM") || last == QLatin1String("LEVEL")) return {ColumnKind::Float, {}, {}, 0};
            if (last == QLatin1String("NULL")) return {};
        }
        if (chain.names.size() > 1 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")))
            return {ColumnKind::Float, {}, {}, 0};
        QStringList qualifier = chain.names;
        qualifier.removeLast();
        return column(qualifier.join(u'.'), last, scope, nesting);
    }

    ColumnSource call(const NameChain& chain, int open, const Scope& scope, int nesting)
    {
        // A qualified name leaves `f` empty and matches none of the built-in functions, so a
        // package function called TRIM is not taken for Oracle's.
        const QString f = chain.names.size() == 1 ? chain.names.front() : QString();
        const int close = matchingClose(t_, open, int(t_.size()));
        const std::vector<TokenSpan> args = splitAtCommas(t_, {open + 1, close});
        const auto arg = [&](size_t k) {
            return k < args.size() ? expression(args[k], scope, nesting + 1) : ColumnSource{};
        };
        const auto fixed = fixedKinds().constFind(f);
        if (fixed != fixedKinds().constEnd()) {
            ColumnSource s{*fixed, {}, {}, 0};
            // A padded text is as wide as its second argument: LPAD(X, 10) gives 10. A length that
            // is not a plain whole number reads as 0, and a negative one is raised to 0.
            if ((f == QLatin1String("RPAD") || f == QLatin1String("LPAD")) && args.size() >= 2)
                s.width = qMax(0, trimmedSpanText(t_, args[1]).toInt());
            return s;
        }
        if (followsFirstArgument(f)) return arg(0);
        if (f == QLatin1String("NVL2")) return arg(1);
        if (f == QLatin1String("DECODE")) {
            // DECODE(x, s1, r1, s2, r2, ..., default): the first result that tells.
            for (size_t k = 2; k < args.size(); k += 2) {
                const ColumnSource s = arg(k);
                if (s.kind != ColumnKind::Unknown || !s.tables.isEmpty()) return s;
            }
            // An even count of arguments means a default at the end: DECODE(x, s1, r1, d) has
            // four, the loop reads r1 at 2, and d is at 3. With five, the last is r2 and the loop
            // has read it already.
            if (args.size() >= 4 && args.size() % 2 == 0) return arg(args.size() - 1);
        }
        return {};
    }

    // A derived table is followed to the source of its item: for X in (SELECT A.Y X FROM A) the
    // result is column Y of table A. Tables are only collected, since their columns are not known
    // here, so an unqualified name lists every table in the scope as a candidate. A match in a
    // derived table returns at once and drops the candidates found before it.
    ColumnSource column(const QString& qualifier, const QString& name, const Scope& scope, int nesting)
    {
        ColumnSource out;
        out.column = name;
        for (const ScopeItem& item : scope) {
            if (!qualifier.isEmpty() && !item.names.contains(qualifier)) continue;
            if (item.derivedSelect >= 0) {
                for (const NamedSource& s : read(item.derivedSelect, nesting + 1))
                    if (s.name == name) return s.source;
            } else if (!item.table.isEmpty()) {
                out.tables << item.table;
            }
        }
        return out;
    }

    // References, not copies: the tokens, schemas and lookup must outlive the reader.
    const SqlTokens& t_;
    const QSet<QString>& schemas_;
    const ColumnKindLookup& columnKind_;
};

} // namespace

// Oracle's date arithmetic, one step at a time. Date minus number is a date, date minus date a
// number of days, and number plus date a date in either order. An unknown kind beside a date
// counts as not a date, so date plus unknown is a date; unknown plus number stays unknown, and a
// later date can still decide.
ColumnKind sumKind(ColumnKind sum, bool minus, ColumnKind term)
{
    const bool sumIsDate = sum == ColumnKind::DateTime;
    const bool termIsDate = term == ColumnKind::DateTime;
    if (minus ? sumIsDate && !termIsDate : sumIsDate != termIsDate) return ColumnKind::DateTime;
    if (sumIsDate || (sum == ColumnKind::Float && term == ColumnKind::Float)) return ColumnKind::Float;
    return ColumnKind::Unknown;
}

ColumnSource columnSourceAt(const SqlTokens& t, int chain, const QSet<QString>& schemas)
{
    // The empty lookup is a temporary that lives until this statement ends, so the reader must not
    // be kept in a variable here. A column's tables are found without it.
    return SelectListReader(t, schemas, {}).columnAt(chain);
}

ColumnKind expressionKindAt(
    const SqlTokens& t, TokenSpan span, const QSet<QString>& schemas, const ColumnKindLookup& columnKind)
{
    return SelectListReader(t, schemas, columnKind).kindAt(span);
}

std::vector<ColumnSource> selectListSources(
    const SqlTokens& t, const QSet<QString>& schemas, const ColumnKindLookup& columnKind)
{
    std::vector<ColumnSource> out;
    // Only a text whose first significant token is SELECT is read; an empty text, or one that
    // starts with WITH, gives an empty list.
    const int select = nextSignificant(t, 0, int(t.size()));
    if (select >= int(t.size()) || !isWord(t[size_t(select)], "SELECT")) return out;
    SelectListReader reader(t, schemas, columnKind);
    for (NamedSource& s : reader.read(select, 0)) out.push_back(std::move(s.source));
    return out;
}

} // namespace vdb::oracle
