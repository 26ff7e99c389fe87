#pragma once

#include "../Driver.h"

#include <QByteArray>
#include <vector>

namespace vdb::postgres {

// The kind, width and digits of a result column from its type and type
// modifier: numbers (numeric, integers, floats, bool) are Float with the
// precision and scale of numeric(p,s); varchar(n) and char(n) are String of
// width n; a text column of a table (Oracle's CLOB) is Memo, other texts
// String of width 0; date and timestamp are DateTime; bytea is Blob; any
// other type reads as String.
ColumnInfo columnInfo(const QString& name, unsigned int typeOid, int typeModifier, bool tableColumn = false);

// A value of the text format as the platform holds it: an empty text is
// null, as in Oracle.
Variant readValue(const char* text, int length, ColumnKind kind, unsigned int typeOid);

// True when a column of this kind and type comes as a number's decimal text
// (a Float that is not a boolean).
bool comesAsDecimalText(ColumnKind kind, unsigned int typeOid);

// A date-time of the text format ('YYYY-MM-DD HH:MM:SS[.ffffff]', a date
// alone, a zone offset ignored) as days since 30 December 1899; false when
// the text is none.
bool parseTimestamp(const char* text, int length, double& days);
// 'YYYY-MM-DD HH:MM:SS', rounded to the second.
QByteArray timestampText(double days);

// The parameter values of a statement in the order of its $1, $2, ...,
// matched by name without regard to case; a name the caller did not pass
// is a DatabaseError naming it. Values go as text of no stated type, for the
// server to take as the statement needs, except a number with a fraction
// (numeric) and a Blob (binary bytea). An empty text is sent as NULL
// (Oracle's '' is NULL).
struct BoundValues {
    std::vector<QByteArray> storage;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<unsigned int> types;
};
BoundValues boundValues(const QStringList& names, const ParamList& params);

} // namespace vdb::postgres
