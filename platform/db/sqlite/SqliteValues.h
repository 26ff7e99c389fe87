#pragma once

#include "../Driver.h"
#include "../oracle/SelectList.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace vdb::sqlite {

// Binds every parameter the statement names (names[i] is ?i+1) from the
// caller's list, matched without regard to case. A name with no value
// raises DatabaseError "No value for parameter 'NAME'".
void bindParams(sqlite3_stmt* stmt, const QStringList& names, const ParamList& params);

// Binds one value: an integral float as an integer, a date-time as the date
// text, a Boolean as 1/0, an empty text or empty binary content as NULL.
void bindValue(sqlite3_stmt* stmt, int index, const Variant& value);

// Kind and text width of a declared column type (NUMBER, VARCHAR2(40), DATE,
// CLOB, BLOB, ...); Unknown when there is no declared type.
ColumnKind kindOfDeclaredType(const char* declaredType, int& size);

// Digits in all and after the point of a declared NUMBER(p,s) or NUMBER(p)
// type; 0 and 0 when the type names none.
void declaredPrecision(const char* declaredType, int& precision, int& scale);

// Kind of a column source: its own kind, or the declared type of the first
// of its tables that has the column; Unknown when none tells.
ColumnKind kindOfSource(sqlite3* db, const oracle::ColumnSource& source, int& size);

// Kind of a computed column's value: numbers Float, text in the date layout
// DateTime, other text String, binary Blob; Unknown for NULL.
ColumnKind kindOfValue(sqlite3_value* value);

// The value as the platform sees it for a column of the given kind. Numbers
// come as doubles, dates as DateTime, an empty text as null.
Variant readValue(sqlite3_value* value, ColumnKind kind);

// Writes the values of the statement's current row, or of a row of values
// kept from it, into a dataset's row: each as readValue reads it for the
// column's kind (`kinds`, one per column), straight from the engine's bytes
// where it can. As many columns as the row's width.
void writeRow(sqlite3_stmt* stmt, const ColumnKind* kinds, RowWriter& row);
void writeRow(const std::vector<sqlite3_value*>& values, const ColumnKind* kinds, RowWriter& row);

} // namespace vdb::sqlite
