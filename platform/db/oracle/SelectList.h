#pragma once

#include "../Driver.h"
#include "../SqlLexer.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vdb::oracle {

// Where the value of a select-list item comes from, as far as the Oracle
// statement tells: a kind it always has (a number, a literal, TO_DATE(...),
// a || b), or a table column whose declared type gives it (NVL(m.paletizar,
// 0) has the type of m.paletizar). Lets a result know its column kinds
// without a row, and gives NVL and DECODE the type Oracle gives them.
//
// It is also every engine's rule for the width of a computed text column
// (one that is no table column of the result): the width the statement
// declares, `width`, else that of the table column it names, else none (0).
// A literal is as wide as its text, RPAD(x, 30) and LPAD 30 wide; NVL,
// COALESCE, MAX, MIN, GREATEST and LEAST take the width of their first
// argument, NVL2 of its second, DECODE and CASE of their first result that
// tells, a scalar subquery and a derived table's column of their item;
// anything else (a || b, TO_CHAR, a stored routine's result) declares none.
struct ColumnSource {
    ColumnKind kind = ColumnKind::Unknown;
    QStringList tables; // table names (SCHEMA.TABLE, in capitals) that may hold `column`, first match wins
    QString column;
    int width = 0; // text width the statement declares: RPAD(x, 30), a literal
};

// The declared kind of the table column a source names (Unknown when it
// cannot tell).
using ColumnKindLookup = std::function<ColumnKind(const ColumnSource&)>;

// One source per select-list item of the statement's first query block;
// empty when the statement is no SELECT. A `*` item gives one unknown
// source (the caller then sees that the count does not fit the columns).
// `schemas`: the schema names (upper case) that make a.b a table name.
// `columnKind`, when given, tells the kinds of the columns that the
// operands of + and - name (m.data + 1 is a date when m.data is one).
std::vector<ColumnSource> selectListSources(
    const SqlTokens& t, const QSet<QString>& schemas, const ColumnKindLookup& columnKind = {});

// Oracle's DATE arithmetic: the kind of sum + term (or sum - term when
// `minus`): a date plus or minus a number is a date, a date minus a date
// the days between them (a number), numbers give a number; Unknown when an
// operand's kind is unknown and no date tells.
ColumnKind sumKind(ColumnKind sum, bool minus, ColumnKind term);

// The kind of the expression at `span`, anywhere in the statement: its
// columns are read in the scope of the query block around it.
ColumnKind expressionKindAt(
    const SqlTokens& t, TokenSpan span, const QSet<QString>& schemas, const ColumnKindLookup& columnKind);

// Where the column named by the dotted name starting at `chain` comes from,
// read from the FROM list of the query block around it (or the table of an
// UPDATE or DELETE).
ColumnSource columnSourceAt(const SqlTokens& t, int chain, const QSet<QString>& schemas);

} // namespace vdb::oracle
