#pragma once

#include "../Driver.h"
#include "../SqlLexer.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vdb::sqlite {

// Where the value of a select-list item comes from, as far as the statement
// tells: a kind it always has (a number, a literal, TO_DATE(...), a || b),
// or a table column whose declared type gives it (NVL(m.paletizar, 0) has
// the type of m.paletizar). Lets a result know its column kinds without a
// row, and gives NVL and DECODE the type Oracle gives them.
struct ColumnSource {
    ColumnKind kind = ColumnKind::Unknown;
    QStringList tables; // engine table names that may hold `column`, first match wins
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

} // namespace vdb::sqlite
