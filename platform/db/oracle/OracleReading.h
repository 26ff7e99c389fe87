#pragma once

// What every driver reads of the Oracle dialect before it writes its own
// engine's SQL: the statements of a text and the blocks among them, stored
// functions put in place of their calls, select lists and the names Oracle
// gives their items, and the (+) outer-join mark. These
// read Oracle and give Oracle back; each driver's writer passes come after.

#include "../SqlLexer.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace vdb::oracle {

using Tokens = SqlTokens;

// A stored routine: a FUNCTION body is one expression, a PROCEDURE body one
// or more statements separated by ";"; :1, :2, ... stand for the arguments.
struct Routine {
    bool isFunction = true;
    QString body;
    friend bool operator==(const Routine&, const Routine&) = default;
};

// --- building token streams ---------------------------------------------------

int size(const Tokens& t);
SqlToken token(SqlToken::Kind kind, const QString& text);
void append(Tokens& out, const Tokens& t, TokenSpan s);
// Appends a generated piece of SQL.
void appendSql(Tokens& out, const QString& sql);
// Appends a span without its outer blanks, each comment made a blank, so
// that the span can be moved onto another line or next to other text
// without a -- comment swallowing what follows.
void appendFlat(Tokens& out, const Tokens& t, TokenSpan s);
QString joined(const Tokens& t);

// --- statements and blocks ------------------------------------------------------

// Statements of a text, split at the semicolons that stand outside
// parentheses and outside BEGIN ... END and CASE ... END.
std::vector<TokenSpan> splitStatements(const Tokens& t, TokenSpan s);
// BEGIN ... END (an anonymous block) where a statement starts.
bool isAnonymousBlock(const Tokens& t, TokenSpan s);
// The statements between BEGIN and the final END of a block.
std::vector<TokenSpan> blockStatements(const Tokens& t, TokenSpan s);
// A statement text is refused before anything is read from it when an
// engine could not take it whole (a NUL, expressions nested too deep).
void checkStatementText(const QString& sql, const Tokens& t);

// --- stored functions -------------------------------------------------------------

// Raises ORA-00036 when routine calls nest too deep.
void checkDepth(int depth);
// :1, :2, ... of a routine body: true with its number.
bool isPositional(const SqlToken& t, int& n);
// Every call of a stored function of `routines` (qualified upper-case
// names) is replaced by its body, the arguments put in for :1, :2, ...; one
// used more than once is bound once. `depth`: routine nesting so far.
Tokens inlineStoredFunctions(const Tokens& t, const QHash<QString, Routine>& routines, int depth);

// --- select lists -------------------------------------------------------------

// The select list of the SELECT at `select`: from after it (and DISTINCT,
// ALL or UNIQUE) to the FROM, INTO or closing parenthesis of its level.
TokenSpan selectList(const Tokens& t, int select);
// Whether a select-list item is a name alone (a column, or a function
// called without parentheses: a.b, s.p.f).
bool isBareName(const Tokens& t, TokenSpan item);
// Whether a select-list item ends in an alias of its own (x AS n, x n).
bool hasAlias(const Tokens& t, TokenSpan item);
// Oracle names a computed column by its text: words in capitals, blanks as
// one, strings as written.
QString oracleColumnName(const Tokens& t, TokenSpan item);
// Every item of every select list for which `nameOf` gives a name (not an
// empty one) gets that name as its alias:   item  ->  item AS "NAME"
Tokens withItemAliases(const Tokens& t, const std::function<QString(TokenSpan)>& nameOf);

// --- the (+) outer-join mark ------------------------------------------------------

// ORA-01416, for a mark that no join can be made of.
extern const QString outerJoinError;
// How the entries that stay inner are written before the LEFT JOINs.
// SQLite takes a comma list, which leaves its planner free to choose the
// order (a CROSS JOIN would fix it there); in standard SQL, and so in
// PostgreSQL, a JOIN binds tighter than a comma, and an ON after a comma
// list could name only its last entry:
//   FROM m, p LEFT JOIN mp ON mp.x = m.x            (SQLite)
//   FROM m CROSS JOIN p LEFT JOIN mp ON mp.x = m.x  (PostgreSQL)
enum class InnerEntries { CommaList, CrossJoined };

// The (+) mark of a WHERE condition becomes a LEFT JOIN of the marked
// table, the condition its ON clause; other conditions stay in WHERE.
Tokens rewriteOuterJoins(const Tokens& t, InnerEntries inner = InnerEntries::CommaList);

// --- the || operator ----------------------------------------------------------

// Words after which a parenthesis opens a group, not a call's arguments.
bool isKeywordBeforeParenthesis(const SqlToken& t);

// Operands joined by operators (a || b, a - b * c): each chain of the
// operators that `isOperator` tells is handed to `write` with its operands,
// as rewritten within (their groups and calls read first), and where each
// stands in `t` (a sign before it included); `operators` are the places of
// the operators in `t`. `write` appends the chain's new tokens and gives
// true, or gives false to keep the chain as written. An operand is a
// literal, a DATE literal, a name, a call, a group or CASE ... END, with a
// sign when it follows an operator.
struct ChainOperand {
    Tokens written;
    TokenSpan source;
};
using ChainOperator = bool (*)(const SqlToken&);
using ChainWrite
    = std::function<bool(const std::vector<ChainOperand>& operands, const std::vector<int>& operators, Tokens& out)>;
Tokens rewriteOperatorChains(const Tokens& t, ChainOperator isOperator, const ChainWrite& write);

// Each chain a || b || c becomes one call, callOpen a, b, c callClose, that
// the writer makes read NULL as an empty text, as Oracle does. An operand is
// a literal, a name, a call, a group or CASE ... END.
Tokens rewriteConcatenation(const Tokens& t, const QString& callOpen, const QString& callClose);

} // namespace vdb::oracle
