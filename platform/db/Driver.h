#pragma once

#include "Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vdb {

// Kind of a result column, from the declared column type:
// NUMBER -> Float, VARCHAR2/CHAR -> String, DATE -> DateTime, CLOB -> Memo,
// BLOB -> Blob. A computed column takes the kind of its first non-null value
// (a text in the engine's date-time layout counts as DateTime).
enum class ColumnKind { Unknown, Float, String, DateTime, Memo, Blob };

struct ColumnInfo {
    QString name;     // unquoted names in upper case, quoted ones as written
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0;     // declared text width, 0 when unknown
};

// A parameter value handed to the driver: name without the colon, matched
// against the statement's parameters without regard to case.
struct BoundParam {
    QString name;
    Variant value;
};
using ParamList = std::vector<BoundParam>;

// An open result: rows are read forward only.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    virtual Variant value(int column) const = 0;
};

// One open connection of a driver. Every failure is a DatabaseError whose
// message is the engine's text. A statement naming a parameter that the
// caller did not pass fails with a DatabaseError that names it.
class Connection {
public:
    virtual ~Connection() = default;

    // Runs a statement that returns rows (a SELECT).
    virtual std::unique_ptr<Cursor> open(const QString& sql, const ParamList& params) = 0;
    // Runs a statement without a result (DML, DDL, an anonymous block);
    // returns the number of rows changed.
    virtual int execute(const QString& sql, const ParamList& params) = 0;

    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // The statement text as the engine runs it, for benchmarks and
    // diagnostics (after the dialect translation).
    virtual QString translate(const QString& sql) = 0;
};

// Opens a connection of the named driver ("ORACLE" and "SQLITE" both name the
// embedded engine) from NAME=VALUE parameter lines. Raises DatabaseError.
std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params);

// Drivers register themselves here (the SQLite driver does at load).
using DriverFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;
void registerDriver(const QString& driverName, DriverFactory factory);

// Value of a NAME=VALUE line, the name matched without regard to case;
// an empty text when absent.
QString paramValue(const QStringList& params, const QString& name);

} // namespace vdb
