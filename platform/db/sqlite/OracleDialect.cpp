#include "OracleDialect.h"

#include "../Errors.h"
#include "../SqlLexer.h"
#include "../oracle/OracleReading.h"
#include "../oracle/SharedWriters.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace vdb::sqlite {

namespace {

using Kind = SqlToken::Kind;
using Tokens = SqlTokens;
using Span = TokenSpan;

using oracle::append;
using oracle::appendFlat;
using oracle::appendSql;
using oracle::blockStatements;
using oracle::checkDepth;
using oracle::isAnonymousBlock;
using oracle::isKeywordBeforeParenthesis;
using oracle::isPositional;
using oracle::joined;
using oracle::outerJoinError;
using oracle::rewriteChains;
using oracle::size;
using oracle::sqlLiteral;
using oracle::splitStatements;
using oracle::token;

// --- the passes -------------------------------------------------------------
//
// A statement is translated by running each pass of the table below in turn
// over one token stream; each takes the stream and gives the rewritten one.
// The first passes read Oracle and write Oracle (oracle/OracleReading.h,
// shared with every driver); the ones after the select list has been read write this engine's SQL.

// What a statement is translated against.
struct Session {
    const CatalogueSnapshot& catalogue;
    const oracle::ColumnKindLookup& columnKind;
};

struct PassContext {
    const CatalogueSnapshot& catalogue;
    const oracle::ColumnKindLookup& columnKind;
    int depth = 0; // routine nesting of the statement being translated
    QStringList params; // filled by the parameter pass: the name of ?1, ?2, ...
};

using PassFunction = Tokens (*)(const Tokens&, PassContext&);

struct Pass {
    const char* name;
    PassFunction run;
};

// The passes shared with every driver (oracle/OracleReading.h).
Tokens inlineStoredFunctions(const Tokens& t, PassContext& c)
{
    return oracle::inlineStoredFunctions(t, c.catalogue.routines, c.depth);
}

// Whether the item calls a stored function of the catalogue.
bool callsStoredFunction(const Tokens& t, TokenSpan item, const QHash<QString, Routine>& routines)
{
    for (int i = item.begin; i < item.end; ++i) {
        if (!startsChain(t, i)) continue;
        const NameChain chain = readChain(t, i);
        const auto routine = routines.constFind(chain.name().toUpper());
        if (routine != routines.constEnd() && routine->isFunction) return true;
        i = chain.end - 1;
    }
    return false;
}

// A select-list item that calls a stored function, without an alias, keeps
// the name Oracle gives it, not the text of the body put in its place: a
// function called without parentheses is named as a column, by its last
// part; any other item by its text.
//   select vorta.pkg_vorta.get_empresa from dual
//     ->  select vorta.pkg_vorta.get_empresa AS "GET_EMPRESA" from dual
Tokens namesOfStoredFunctionCalls(const Tokens& t, PassContext& c)
{
    if (c.catalogue.routines.isEmpty()) return t;
    return oracle::withItemAliases(t, [&](TokenSpan item) {
        if (oracle::hasAlias(t, item) || !callsStoredFunction(t, item, c.catalogue.routines)) return QString();
        return oracle::isBareName(t, item) ? readChain(t, significantIn(t, item).front()).names.last().toUpper()
                                           : oracle::oracleColumnName(t, item);
    });
}

Tokens rewriteOuterJoins(const Tokens& t, PassContext&)
{
    return oracle::rewriteOuterJoins(t);
}

// a || b || c becomes a call that reads NULL as an empty text, as Oracle
// does (the engine's || would give NULL):
//   select nome || ' - ' || cidade from loja.cliente
//   -> select VDB_CONCAT(nome, ' - ', cidade) from loja.cliente
Tokens rewriteConcatenation(const Tokens& t, PassContext&)
{
    return oracle::rewriteConcatenation(t, QStringLiteral("VDB_CONCAT("), QStringLiteral(")"));
}

QString quotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// --- CREATE TABLE -------------------------------------------------------------

// A column of CREATE TABLE ... ( ... ) as declared: its definition, the
// tokens of its name and type, and the numbers in the type's parentheses.
struct ColumnDefinition {
    Span definition;
    int name = -1;
    int type = -1;
    std::vector<int> sizes; // VARCHAR2(40) -> {40}, NUMBER(9,4) -> {9, 4}; none when not given or not read
};

struct TableDefinition {
    QString name; // as the engine compares it: SCHEMA.TABLE
    Span nameTokens; // as written
    bool temporary = false;
    int open = -1; // the "(" and ")" around the columns
    int close = -1;
    std::vector<ColumnDefinition> columns; // table constraints left out
};

// The numbers of "(p, s)" after the type, when every item is a plain integer.
std::vector<int> declaredSizes(const Tokens& t, const std::vector<int>& parts)
{
    if (parts.size() < 4 || !isSymbol(t[parts[2]], "(")) return {};
    std::vector<int> sizes;
    for (size_t k = 3; k < parts.size(); ++k) {
        const SqlToken& tok = t[parts[k]];
        if (isSymbol(tok, ")")) return sizes;
        if (isSymbol(tok, ",")) continue;
        bool ok = false;
        const int n = tok.text.toInt(&ok);
        if (tok.kind != Kind::Number || !ok) {
            if (tok.kind == Kind::Word && !sizes.empty()) continue; // VARCHAR2(10 CHAR)
            return {};
        }
        sizes.push_back(n);
    }
    return {};
}

// Reads CREATE [GLOBAL TEMPORARY] TABLE name (columns ...); nothing for any
// other statement or for CREATE TABLE ... AS SELECT.
std::optional<TableDefinition> readCreateTable(const Tokens& t)
{
    const std::vector<int> sig = significantIn(t, {0, size(t)});
    if (sig.size() < 3 || !isWord(t[sig[0]], "CREATE")) return std::nullopt;
    size_t k = 1;
    TableDefinition table;
    while (
        k < sig.size() && (isWord(t[sig[k]], "GLOBAL") || isWord(t[sig[k]], "TEMPORARY") || isWord(t[sig[k]], "TEMP"))) {
        table.temporary = true;
        ++k;
    }
    if (k + 1 >= sig.size() || !isWord(t[sig[k]], "TABLE") || !startsChain(t, sig[k + 1])) return std::nullopt;
    const NameChain chain = readChain(t, sig[k + 1]);
    table.name = chain.name();
    table.nameTokens = {chain.begin, chain.end};
    for (size_t j = k + 1; j < sig.size(); ++j)
        if (isSymbol(t[sig[j]], "(")) {
            table.open = sig[j];
            break;
        } else if (isWord(t[sig[j]], "AS")) {
            return std::nullopt;
        }
    if (table.open < 0) return std::nullopt;
    table.close = matchingClose(t, table.open, size(t));

    static const QSet<QString> tableConstraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
        QStringLiteral("FOREIGN"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK")};
    for (const Span s : splitAtCommas(t, {table.open + 1, table.close})) {
        const std::vector<int> parts = significantIn(t, s);
        ColumnDefinition column{s, -1, -1, {}};
        if (parts.size() >= 2 && isNamePart(t[parts[0]]) && t[parts[1]].kind == Kind::Word
            && !(t[parts[0]].kind == Kind::Word && tableConstraints.contains(t[parts[0]].text.toUpper()))) {
            column.name = parts[0];
            column.type = parts[1];
            column.sizes = declaredSizes(t, parts);
        }
        table.columns.push_back(column);
    }
    return table;
}

QString oracleColumnName(const QString& table, const QString& column)
{
    QStringList parts = table.split(u'.');
    parts << column;
    for (QString& part : parts) part = u'"' + part + u'"';
    return parts.join(u'.');
}

// The check that keeps a column within its declared type, as Oracle's
// column refuses what it cannot hold; empty for a type without one.
QString declaredTypeCheck(const Tokens& t, const TableDefinition& table, const ColumnDefinition& column)
{
    const QString name = t[column.name].text;
    const SqlToken& type = t[column.type];
    if (isWord(type, "DATE"))
        return QStringLiteral(" CONSTRAINT \"ORA-01861: literal does not match format string\" CHECK (%1 IS NULL OR "
                              "%1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
            .arg(name);
    if (column.sizes.empty()) return {};
    if (isWord(type, "VARCHAR2") || isWord(type, "VARCHAR") || isWord(type, "CHAR") || isWord(type, "NVARCHAR2")
        || isWord(type, "NCHAR")) {
        const QString message = QStringLiteral("ORA-12899: value too large for column %1 (maximum: %2)")
                                    .arg(oracleColumnName(table.name, namePartText(t[column.name])))
                                    .arg(column.sizes[0]);
        return QStringLiteral(" CONSTRAINT %1 CHECK (LENGTH(%2) <= %3)")
            .arg(quotedName(message), name)
            .arg(column.sizes[0]);
    }
    const int scale = column.sizes.size() > 1 ? column.sizes[1] : 0;
    if (isWord(type, "NUMBER") && scale >= 0 && column.sizes[0] > scale)
        return QStringLiteral(" CONSTRAINT \"ORA-01438: value larger than specified precision allowed for this column\""
                              " CHECK (TYPEOF(%1) NOT IN ('integer', 'real') OR ABS(ROUND(%1, %2)) < 1e%3)")
            .arg(name)
            .arg(scale)
            .arg(column.sizes[0] - scale);
    return {};
}

// A column takes only what its declared type holds, as Oracle's does:
//   create table t (d date, nome varchar2(10), p number(9,4))
//   -> create table t (d date CONSTRAINT "ORA-01861: ..." CHECK (d IS NULL OR d GLOB '....-..-.. ..:..:..'),
//                      nome varchar2(10) CONSTRAINT "ORA-12899: ..." CHECK (LENGTH(nome) <= 10),
//                      p number(9,4) CONSTRAINT "ORA-01438: ..." CHECK (... ABS(ROUND(p, 4)) < 1e5))
// A DATE takes dates in the stored layout with the time, 'YYYY-MM-DD
// HH:MM:SS', so dates are stored one way and equal dates compare equal; a
// text of n characters at most; a number of at most p digits once rounded
// to its scale (the rounding itself is done by the triggers of
// roundingTriggers). Applies to CREATE [GLOBAL TEMPORARY] TABLE with a
// column list.
Tokens addDeclaredTypeChecks(const Tokens& t, PassContext&)
{
    const std::optional<TableDefinition> table = readCreateTable(t);
    if (!table) return t;
    Tokens out;
    append(out, t, {0, table->open + 1});
    for (size_t c = 0; c < table->columns.size(); ++c) {
        const ColumnDefinition& column = table->columns[c];
        const Span s = column.definition;
        const std::vector<int> parts = significantIn(t, s);
        const int lastPart = parts.empty() ? s.begin - 1 : parts.back();
        append(out, t, {s.begin, lastPart + 1});
        if (column.name >= 0) appendSql(out, declaredTypeCheck(t, *table, column));
        append(out, t, {lastPart + 1, s.end});
        if (c + 1 < table->columns.size()) out.push_back(token(Kind::Symbol, QStringLiteral(",")));
    }
    append(out, t, {table->close, size(t)});
    return out;
}

// The triggers that round what is written to a NUMBER(p, s) column to s
// places after the decimal point, as Oracle stores it:
//   create table t (p number(9,4))
//   -> create trigger "VDB$ROUND$T$P$INSERT" after insert on t for each row when new.p <> round(new.p, 4)
//      begin update t set p = round(p, 4) where rowid = new.rowid; end
//      (and the same after update of p)
// Only for a table of the database, not a temporary one.
std::vector<QString> roundingTriggers(const Tokens& t)
{
    const std::optional<TableDefinition> table = readCreateTable(t);
    std::vector<QString> triggers;
    if (!table || table->temporary) return triggers;
    const QString tableName = spanText(t, table->nameTokens);
    for (const ColumnDefinition& column : table->columns) {
        if (column.name < 0 || !isWord(t[column.type], "NUMBER") || column.sizes.empty()) continue;
        const int scale = column.sizes.size() > 1 ? column.sizes[1] : 0;
        if (scale < 0) continue;
        const QString name = t[column.name].text;
        for (const auto& [event, suffix] : {std::pair{QStringLiteral("INSERT"), QStringLiteral("INSERT")},
                 std::pair{QStringLiteral("UPDATE OF ") + name, QStringLiteral("UPDATE")}}) {
            const QString trigger = quotedName(
                QStringLiteral("VDB$ROUND$%1$%2$%3").arg(table->name, namePartText(t[column.name]), suffix));
            triggers.push_back(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW WHEN NEW.%4 <> ROUND(NEW.%4, %5) "
                                              "BEGIN UPDATE %3 SET %4 = ROUND(%4, %5) WHERE ROWID = NEW.ROWID; END")
                                   .arg(trigger, event, tableName, name)
                                   .arg(scale));
        }
    }
    return triggers;
}

// --- number against text -----------------------------------------------------

bool isComparison(const SqlToken& t)
{
    return isSymbol(t, "=") || isSymbol(t, "<>") || isSymbol(t, "!=") || isSymbol(t, "<") || isSymbol(t, ">")
        || isSymbol(t, "<=") || isSymbol(t, ">=");
}

bool readsAsNumber(const SqlToken& literal)
{
    bool ok = false;
    literal.text.mid(1, literal.text.size() - 2).trimmed().toDouble(&ok);
    return ok;
}

// A column of numbers compared with a text that reads as no number raises
// ORA-01722 when the comparison runs, as Oracle converts the text to the
// column's type (the engine would just find no row, or every row with <>):
//   where m.id_mix_corte = 'abc'  ->  where m.id_mix_corte = TO_NUMBER('abc')
//   where m.id_mix_corte = :id    ->  where m.id_mix_corte = TO_NUMBER(:id)
// A parameter is converted whatever it is bound to, since its value is known
// only when the statement runs (a number passes unchanged, NULL stays NULL).
// Applies to a (dotted) name compared with a non-empty literal or a parameter
// either way round, when the name is a column the engine declares as a
// number; not to the SET list of an UPDATE, where the column's own checks
// judge the value.
Tokens checkTextAgainstNumbers(const Tokens& t, PassContext& c)
{
    if (!c.columnKind) return t;
    Tokens out;
    out.reserve(t.size());
    bool assigning = false; // in the SET list of an UPDATE, where = assigns
    for (int i = 0; i < size(t); ++i) {
        const SqlToken& tok = t[i];
        if (isWord(tok, "SET")) assigning = true;
        if (isWord(tok, "WHERE")) assigning = false;
        const bool textLiteral = tok.kind == Kind::String && tok.text != QLatin1String("''") && !readsAsNumber(tok);
        const bool candidate = !assigning && (textLiteral || tok.kind == Kind::Parameter);
        const int op = candidate ? previousSignificant(t, i - 1) : -1;
        const int after = candidate ? nextSignificant(t, i + 1, size(t)) : size(t);
        int column = -1;
        if (op >= 0 && isComparison(t[op])) {
            const int last = previousSignificant(t, op - 1);
            if (last >= 0 && isNamePart(t[last]) && !isKeywordBeforeParenthesis(t[last]))
                column = readChainBackwards(t, last).begin;
        } else if (after < size(t) && isComparison(t[after])) {
            const int first = nextSignificant(t, after + 1, size(t));
            if (first < size(t) && startsChain(t, first) && !isKeywordBeforeParenthesis(t[first])) {
                const int next = nextSignificant(t, readChain(t, first).end, size(t));
                if (next >= size(t) || !isSymbol(t[next], "(")) column = first;
            }
        }
        if (column < 0 || c.columnKind(oracle::columnSourceAt(t, column, c.catalogue.schemas)) != ColumnKind::Float) {
            out.push_back(tok);
            continue;
        }
        appendSql(out, QStringLiteral("TO_NUMBER("));
        out.push_back(tok);
        appendSql(out, QStringLiteral(")"));
    }
    return out;
}

// --- DATE arithmetic ------------------------------------------------------------

bool isArithmetic(const SqlToken& t)
{
    return isSymbol(t, "+") || isSymbol(t, "-") || isSymbol(t, "*") || isSymbol(t, "/");
}

// A term of a sum as written, and its kind.
struct Term {
    Tokens tokens;
    ColumnKind kind = ColumnKind::Unknown;
};

Tokens joinedTerms(const Tokens& left, const SqlToken& op, const Tokens& right)
{
    Tokens out;
    appendFlat(out, left, {0, size(left)});
    appendSql(out, u' ' + op.text + u' ');
    appendFlat(out, right, {0, size(right)});
    return out;
}

Term dateCall(const QString& function, const Term& date, const Term& other, ColumnKind kind)
{
    Term out{{}, kind};
    appendSql(out.tokens, function + u'(');
    appendFlat(out.tokens, date.tokens, {0, size(date.tokens)});
    appendSql(out.tokens, QStringLiteral(", "));
    appendFlat(out.tokens, other.tokens, {0, size(other.tokens)});
    appendSql(out.tokens, QStringLiteral(")"));
    return out;
}

// The terms of a sum read left to right, each + and - whose operands the
// statement tells are dates (a DATE column, SYSDATE, TO_DATE, a DATE
// literal, a sum of them) written as a call; false when there is none.
bool writeDateSum(const std::vector<Term>& terms, const std::vector<const SqlToken*>& signs, Tokens& out)
{
    Term sum = terms.front();
    bool rewritten = false;
    for (size_t k = 1; k < terms.size(); ++k) {
        const Term& term = terms[k];
        const bool minus = isSymbol(*signs[k - 1], "-");
        const bool sumIsDate = sum.kind == ColumnKind::DateTime;
        const bool termIsDate = term.kind == ColumnKind::DateTime;
        const ColumnKind kind = oracle::sumKind(sum.kind, minus, term.kind);
        if (!minus && sumIsDate != termIsDate) {
            sum = dateCall(QStringLiteral("VDB_DATE_PLUS"), sumIsDate ? sum : term, sumIsDate ? term : sum, kind);
        } else if (minus && sumIsDate) {
            sum = dateCall(QStringLiteral("VDB_DATE_MINUS"), sum, term, kind);
        } else {
            sum = {joinedTerms(sum.tokens, *signs[k - 1], term.tokens), kind};
            continue;
        }
        rewritten = true;
    }
    if (rewritten) out.insert(out.end(), sum.tokens.begin(), sum.tokens.end());
    return rewritten;
}

// Oracle adds days to a date and subtracts two dates into the days between
// them; the engine holds dates as text, so each + and - with a date is a
// call of the engine's date functions:
//   d + 1, 1 + d  ->  VDB_DATE_PLUS(d, 1)
//   d - x         ->  VDB_DATE_MINUS(d, x)   the days between when x is a
//                                            date, else x days earlier
// A sum is read left to right (d - 1 - e: the days from e to d - 1), a
// product or quotient is a term of its own and a number. The kinds are
// those the select list reads (SelectList.h), table columns by their
// declared types.
Tokens dateArithmetic(const Tokens& t, PassContext& c)
{
    if (std::none_of(t.begin(), t.end(), [](const SqlToken& tok) { return isSymbol(tok, "+") || isSymbol(tok, "-"); }))
        return t;
    const auto kindAt = [&](TokenSpan span) { return oracle::expressionKindAt(t, span, c.catalogue.schemas, c.columnKind); };
    return oracle::rewriteOperatorChains(t, isArithmetic,
        [&](const std::vector<oracle::ChainOperand>& operands, const std::vector<int>& operators, Tokens& out) {
            if (std::none_of(operators.begin(), operators.end(),
                    [&](int op) { return isSymbol(t[size_t(op)], "+") || isSymbol(t[size_t(op)], "-"); }))
                return false;
            std::vector<Term> terms{{operands.front().written, kindAt(operands.front().source)}};
            std::vector<const SqlToken*> signs;
            for (size_t k = 0; k < operators.size(); ++k) {
                const SqlToken& op = t[size_t(operators[k])];
                const oracle::ChainOperand& operand = operands[k + 1];
                if (isSymbol(op, "+") || isSymbol(op, "-")) {
                    terms.push_back({operand.written, kindAt(operand.source)});
                    signs.push_back(&op);
                } else {
                    terms.back() = {joinedTerms(terms.back().tokens, op, operand.written), ColumnKind::Float};
                }
            }
            return writeDateSum(terms, signs, out);
        });
}

// --- writing the engine's SQL ----------------------------------------------------

// An unquoted name in upper case; quoted when SQLite would not read it bare.
QString engineWord(const SqlToken& t)
{
    if (t.kind == Kind::QuotedName) return t.text;
    const QString upper = t.text.toUpper();
    for (QChar c : upper)
        if (!c.isLetterOrNumber() && c != u'_') return u'"' + upper + u'"';
    return upper;
}

// Whether a word of the statement is one of `words`. A pass that rewrites
// only at such words leaves a statement without any of them as it is, and
// this look is cheaper than the pass's own reading of names.
bool hasWord(const Tokens& t, std::initializer_list<const char*> words)
{
    return std::any_of(t.begin(), t.end(), [&](const SqlToken& tok) {
        return std::any_of(words.begin(), words.end(), [&](const char* word) { return isWord(tok, word); });
    });
}

// Rewrites every engine shares (oracle/SharedWriters.h), in this engine's words.

Tokens sequenceDraws(const Tokens& t, PassContext&)
{
    if (!hasWord(t, {"NEXTVAL", "CURRVAL"})) return t;
    return oracle::sequenceDraws(t, QStringLiteral("VDB_"));
}

Tokens sysdateCalls(const Tokens& t, PassContext&)
{
    if (!hasWord(t, {"SYSDATE"})) return t;
    return oracle::sysdateCalls(t, QStringLiteral("VDB_SYSDATE()"));
}

Tokens numberedParameters(const Tokens& t, PassContext& c)
{
    return oracle::numberedParameters(t, QStringLiteral("?"), c.params);
}

// A table of a schema is stored under its qualified name:
//   loja.cliente.nome  ->  "LOJA.CLIENTE".nome
// Applies to a dotted name whose first part names a schema of the catalogue.
Tokens schemaQualifiedNames(const Tokens& t, PassContext& c)
{
    return rewriteChains(t, [&](const NameChain& chain, Tokens& out) {
        if (chain.parts.size() < 2 || !c.catalogue.schemas.contains(chain.names[0])) return false;
        out.push_back(token(Kind::QuotedName, quotedName(chain.names[0] + u'.' + chain.names[1])));
        append(out, t, {chain.parts[1] + 1, chain.end});
        return true;
    });
}

// A DATE literal is the stored layout:
//   DATE '2024-01-31'  ->  '2024-01-31 00:00:00'
Tokens dateLiterals(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        const int next = nextSignificant(t, i + 1, size(t));
        if ((isWord(t[i], "DATE") || isWord(t[i], "TIMESTAMP")) && startsChain(t, i) && next < size(t)
            && t[next].kind == Kind::String) {
            const QString text = t[next].text.mid(1, t[next].text.size() - 2);
            out.push_back(token(Kind::String, text.size() == 10 ? sqlLiteral(text + QStringLiteral(" 00:00:00"))
                                                               : sqlLiteral(text)));
            i = next;
            continue;
        }
        out.push_back(t[i]);
    }
    return out;
}

// Oracle sorts NULLs last in ascending order and first in descending order;
// the engine does the opposite, so every sort key says where they go:
//   order by i.data, i.especie desc  ->  order by i.data NULLS LAST, i.especie desc NULLS FIRST
// Applies to every ORDER BY (of a query, a subquery or an OVER clause); a key
// that says NULLS FIRST or NULLS LAST keeps it. The keys end at a closing
// parenthesis, a ';' or a LIMIT, OFFSET, FETCH, FOR, ROWS, RANGE or GROUPS.
bool endsSortKeys(const SqlToken& t)
{
    static const char* const words[] = {"LIMIT", "OFFSET", "FETCH", "FOR", "ROWS", "RANGE", "GROUPS"};
    for (const char* word : words)
        if (isWord(t, word)) return true;
    return isSymbol(t, ";");
}

Tokens nullOrdering(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        out.push_back(t[i]);
        const int by = isWord(t[i], "ORDER") ? nextSignificant(t, i + 1, size(t)) : size(t);
        if (by >= size(t) || !isWord(t[by], "BY")) continue;
        int end = by + 1;
        for (int depth = 0; end < size(t); ++end) {
            if (isSymbol(t[end], "(")) ++depth;
            else if (isSymbol(t[end], ")") && --depth < 0) break;
            else if (depth == 0 && endsSortKeys(t[end])) break;
        }
        append(out, t, {i + 1, by + 1});
        for (const Span key : splitAtCommas(t, {by + 1, end})) {
            const std::vector<int> sig = significantIn(t, key);
            const int last = sig.empty() ? key.end - 1 : sig.back();
            append(out, t, {key.begin, last + 1});
            const bool said = sig.size() >= 2 && isWord(t[sig[sig.size() - 2]], "NULLS");
            if (!sig.empty() && !said)
                appendSql(out, isWord(t[last], "DESC") ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
            append(out, t, {last + 1, key.end});
            if (key.end < end) out.push_back(t[key.end]);
        }
        i = end - 1;
    }
    return out;
}

// Names in upper case, as the engine stores unquoted names; a (+) left over
// stands where no join can be made of it.
Tokens engineNames(const Tokens& t, PassContext&)
{
    Tokens out = t;
    for (SqlToken& tok : out) {
        if (isSymbol(tok, "(+)")) throw DatabaseError(outerJoinError);
        if (tok.kind == Kind::Word) tok.text = engineWord(tok);
    }
    return out;
}

// Just after the token that closes what opens at `open`: the parenthesis
// matching a "(", or the END matching a CASE.
int pastClosing(const Tokens& t, int open)
{
    const bool group = isSymbol(t[size_t(open)], "(");
    int depth = 0;
    for (int j = open; j < size(t); ++j) {
        const SqlToken& tok = t[size_t(j)];
        if (group ? isSymbol(tok, "(") : isWord(tok, "CASE"))
            ++depth;
        else if ((group ? isSymbol(tok, ")") : isWord(tok, "END")) && --depth == 0)
            return j + 1;
    }
    return size(t);
}

// The end of the operand that starts at `i`, right of a division: a sign,
// then a group, a CASE ... END, a name or call (a.b, f(x)), or one token.
int operandEnd(const Tokens& t, int i)
{
    const int n = size(t);
    i = nextSignificant(t, i, n);
    while (i < n && (isSymbol(t[size_t(i)], "-") || isSymbol(t[size_t(i)], "+"))) i = nextSignificant(t, i + 1, n);
    if (i >= n) return n;
    if (isSymbol(t[size_t(i)], "(") || isWord(t[size_t(i)], "CASE")) return pastClosing(t, i);
    if (!startsChain(t, i)) return i + 1;
    const int end = readChain(t, i).end;
    const int next = nextSignificant(t, end, n);
    return next < n && isSymbol(t[size_t(next)], "(") ? pastClosing(t, next) : end;
}

// Whether the operand is a number written out that is not zero.
bool isNonZeroNumber(const Tokens& t, Span operand)
{
    const std::vector<int> sig = significantIn(t, operand);
    return sig.size() == 1 && t[size_t(sig[0])].kind == Kind::Number && t[size_t(sig[0])].text.toDouble() != 0;
}

// A division by zero is an error, as in Oracle, where the engine gives NULL:
// the right operand of a division goes through the engine's check, unless
// it is a number written out other than zero:
//   a * 1.0 / (b - c)  ->  a * 1.0 / VDB_DIVISOR((b - c))
Tokens divisionByZero(const Tokens& t, PassContext&)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t); ++i) {
        out.push_back(t[size_t(i)]);
        if (!isSymbol(t[size_t(i)], "/")) continue;
        const int end = operandEnd(t, i + 1);
        if (isNonZeroNumber(t, {i + 1, end})) continue;
        appendSql(out, QStringLiteral(" VDB_DIVISOR("));
        appendFlat(out, t, {i + 1, end});
        appendSql(out, QStringLiteral(")"));
        i = end - 1;
    }
    return out;
}

// Passes that read the Oracle dialect and write it back rewritten.
const Pass oraclePasses[] = {
    {"names of stored function calls", namesOfStoredFunctionCalls},
    {"inline stored functions", inlineStoredFunctions},
    {"outer-join mark", rewriteOuterJoins},
};

// Passes that write this engine's SQL, in order: each may rely on the ones
// before it (sequence draws are read before schema names are quoted).
const Pass enginePasses[] = {
    {"|| skips NULL", rewriteConcatenation},
    {"NULL ordering", nullOrdering},
    {"declared column types", addDeclaredTypeChecks},
    {"text against numbers", checkTextAgainstNumbers},
    {"DATE arithmetic in days", dateArithmetic},
    {"'' is NULL", oracle::tokensOnly<oracle::emptyTextIsNull>},
    {"division keeps fractions", oracle::tokensOnly<oracle::divisionKeepsFractions>},
    {"division by zero", divisionByZero},
    {"sequence draws", sequenceDraws},
    {"schema-qualified names", schemaQualifiedNames},
    {"SYSDATE", sysdateCalls},
    {"MINUS", oracle::tokensOnly<oracle::minusIsExcept>},
    {"DATE literals", dateLiterals},
    {"DELETE without FROM", oracle::tokensOnly<oracle::deleteWithoutFrom>},
    {"numbered parameters", numberedParameters},
    {"engine names", engineNames},
};

template <size_t N> Tokens runPasses(const Pass (&passes)[N], Tokens t, PassContext& c)
{
    for (const Pass& pass : passes) t = pass.run(t, c);
    return t;
}

EngineStatement translateSql(const Tokens& statement, const Session& s, int depth)
{
    PassContext c{s.catalogue, s.columnKind, depth, {}};
    const Tokens oracle = runPasses(oraclePasses, statement, c);
    EngineStatement st;
    st.columnSources = oracle::selectListSources(oracle, s.catalogue.schemas, s.columnKind);
    // The bodies put in place of stored function calls are this engine's
    // own: the widths are read from the statement as written, as on any
    // engine (a routine's result declares none).
    if (callsStoredFunction(statement, {0, size(statement)}, s.catalogue.routines))
        st.widthSources = oracle::selectListSources(statement, s.catalogue.schemas);
    st.text = joined(runPasses(enginePasses, oracle, c)).trimmed();
    st.paramNames = c.params;
    return st;
}

bool namesCatalogueTable(const Tokens& t)
{
    for (const SqlToken& tok : t)
        if (isNamePart(tok) && tok.text.contains(QLatin1String("VDB$"), Qt::CaseInsensitive)) return true;
    return false;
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
    const NameChain chain = readChain(t, sig[k]);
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
        QString password = spanText(t, {sig[k + 1] + 1, size(t)}).trimmed();
        if (password.size() >= 2 && password.startsWith(u'"') && password.endsWith(u'"'))
            password = password.mid(1, password.size() - 2);
        st.password = password;
    }
    return st;
}

void translateUnit(const Tokens& t, const Session& s, int depth, Translation& out);

// A statement that is nothing but a call of a stored procedure runs the
// procedure's statements in its place.
bool expandProcedureCall(const Tokens& t, const std::vector<int>& sig, const Session& s, int depth, Translation& out)
{
    const CatalogueSnapshot& catalogue = s.catalogue;
    if (!startsChain(t, sig[0])) return false;
    const NameChain chain = readChain(t, sig[0]);
    const auto routine = catalogue.routines.constFind(chain.name());
    if (routine == catalogue.routines.constEnd() || routine->isFunction) return false;
    std::vector<Span> argSpans;
    int end = chain.end;
    const int open = nextSignificant(t, chain.end, size(t));
    if (open < size(t) && isSymbol(t[open], "(")) {
        const int close = matchingClose(t, open, size(t));
        if (!significantIn(t, {open + 1, close}).empty()) argSpans = splitAtCommas(t, {open + 1, close});
        end = close + 1;
    }
    if (nextSignificant(t, end, size(t)) < size(t)) return false;
    checkDepth(depth + 1);
    out.atomic = true;
    // The body with :1, :2, ... replaced by the parenthesised arguments.
    Tokens body;
    int n = 0;
    for (const SqlToken& tok : tokenizeSql(routine->body)) {
        if (!isPositional(tok, n)) {
            body.push_back(tok);
        } else if (n >= 1 && n <= int(argSpans.size())) {
            body.push_back(token(Kind::Symbol, QStringLiteral("(")));
            appendFlat(body, t, argSpans[size_t(n - 1)]);
            body.push_back(token(Kind::Symbol, QStringLiteral(")")));
        } else {
            body.push_back(token(Kind::Word, QStringLiteral("NULL")));
        }
    }
    for (Span unit : splitStatements(body, {0, size(body)})) {
        if (isAnonymousBlock(body, unit)) {
            for (Span inner : blockStatements(body, unit))
                translateUnit(Tokens(body.begin() + inner.begin, body.begin() + inner.end), s, depth + 1, out);
        } else {
            translateUnit(Tokens(body.begin() + unit.begin, body.begin() + unit.end), s, depth + 1, out);
        }
    }
    return true;
}

void translateUnit(const Tokens& t, const Session& s, int depth, Translation& out)
{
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
    } else if (!expandProcedureCall(t, sig, s, depth, out)) {
        out.statements.push_back(translateSql(t, s, depth));
        // The table and its rounding triggers are made together or not at all.
        for (const QString& trigger : roundingTriggers(t)) {
            out.atomic = true;
            out.statements.push_back(translateSql(tokenizeSql(trigger), s, depth));
        }
    }
    if (isWord(t[sig[0]], "CREATE") || isWord(t[sig[0]], "DROP") || isWord(t[sig[0]], "ALTER"))
        out.changesTables = true;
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

Translation translateOracle(const QString& sql, const CatalogueSnapshot& catalogue, const oracle::ColumnKindLookup& columnKind)
{
    const Session s{catalogue, columnKind};
    Translation out;
    const Tokens t = tokenizeSql(sql);
    oracle::checkStatementText(sql, t);
    for (Span unit : splitStatements(t, {0, size(t)})) {
        if (isAnonymousBlock(t, unit)) {
            out.atomic = true;
            for (Span stmt : blockStatements(t, unit))
                translateUnit(Tokens(t.begin() + stmt.begin, t.begin() + stmt.end), s, 0, out);
        } else {
            translateUnit(Tokens(t.begin() + unit.begin, t.begin() + unit.end), s, 0, out);
        }
    }
    return out;
}

} // namespace vdb::sqlite
