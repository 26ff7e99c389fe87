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
    int precision = 0; // declared digits of a number, in all and after the
    int scale = 0;     // point; 0 when unknown
};

// A parameter value handed to the driver: name without the colon, matched
// against the statement's parameters without regard to case.
struct BoundParam {
    QString name;
    Variant value;
};
using ParamList = std::vector<BoundParam>;

class RowStore;
class RowWriter;

// An open result: rows are read forward only. A cursor yields the rows as
// they stood when it was opened: what other connections commit meanwhile is
// not seen (the driver keeps the statement's snapshot until its last row is
// read). Writes on its own connection are kept away by the connection, which
// has its open readers read their rest first (see Connection::holdRead).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    virtual Variant value(int column) const = 0;
    // Writes the current row's values, column after column, as a dataset
    // keeps its rows (RowStore.h); the default writes value() of each.
    virtual void writeRow(RowWriter& row) const;
    // Moves on up to `count` rows, each kept in `store` as writeRow writes
    // it and its id appended to `ids`; the rows read, fewer than `count`
    // only once the rows have run out. A row that fails is not kept.
    virtual int readInto(RowStore& store, std::vector<quint32>& ids, int count);
};

// Someone reading an open cursor of a connection a few rows at a time (a
// dataset that fetches on demand).
class PendingRead {
public:
    virtual ~PendingRead() = default;
    // Reads every row the cursor still holds into the reader's own storage
    // and lets the cursor go.
    virtual void readRest() = 0;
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

    // Statement-level read consistency on one connection. A reader holds
    // its cursor here while rows remain; before the connection writes,
    // commits, rolls back or starts a transaction, it has every holder read
    // its rest, so no later change of this connection reaches rows that a
    // reader has not read yet. Dropping the hold (when the cursor is done or
    // closed) ends it; a hold may outlive the connection.
    class ReadHold {
    public:
        ~ReadHold();
        ReadHold(const ReadHold&) = delete;
        ReadHold& operator=(const ReadHold&) = delete;

    private:
        friend class Connection;
        ReadHold(std::shared_ptr<std::vector<PendingRead*>> readers, PendingRead* reader);
        std::shared_ptr<std::vector<PendingRead*>> readers_;
        PendingRead* reader_;
    };
    [[nodiscard]] std::unique_ptr<ReadHold> holdRead(PendingRead* reader);

    // Prepares the session again whenever the driver has made a lost
    // connection again: a server's new session has lost what the old one
    // was given after connecting (its role, company, settings). `prepare`
    // runs on this connection before the statement that found it lost; when
    // it fails, that statement fails with its error and the next one
    // prepares again. Connections that are never lost never call it.
    virtual void setSessionPreparation(std::function<void(Connection&)> prepare);

    // Runs statements written in the engine's own SQL (a server's routine
    // bodies included), untranslated and without parameters, in one go: what
    // builds a server's objects. Outside a transaction they commit together
    // or not at all. Engines whose objects are not built this way refuse it
    // with a DatabaseError.
    virtual void executeNative(const QString& script);

protected:
    // Drivers call this first in execute, startTransaction, commit and
    // rollback. Every holder is asked even when one fails; the first
    // failure is raised again afterwards.
    void settleReads();

private:
    std::shared_ptr<std::vector<PendingRead*>> readers_ = std::make_shared<std::vector<PendingRead*>>();
};

// Whether a SERVER NAME names a database server rather than a file: a
// PostgreSQL URI (postgresql://...) or a "host=... dbname=..." text.
bool isServerConnectionText(const QString& serverName);

// Opens a connection of the named driver from NAME=VALUE parameter lines.
// "ORACLE" names the engine that the SERVER NAME's form tells: a server
// text (isServerConnectionText) is the PostgreSQL driver's, anything else a
// file of the embedded engine, which "SQLITE" names too. Raises DatabaseError.
std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params);

// Loads the library of the driver that a connection to `serverName` (a
// SERVER NAME) needs when that driver lives in a library of its own (a
// server's); nothing for a file of the embedded engine. Loading a library
// waits while another thread loads one, so a program that opens its
// connection on one thread while another loads libraries loads the driver
// first. Raises Exception when the library cannot be loaded.
void loadDriverFor(const QString& serverName);

// Runs, on the calling thread, the part of a first connection to
// `serverName` that needs no server: for a server's driver already loaded
// (loadDriverFor), the start of its client library's own machinery (for
// PostgreSQL, the cryptography of its password exchange). A program whose
// connection opens on another thread runs it meanwhile, and that
// connection then finds it done. Nothing for a file of the embedded
// engine; raises nothing.
void prepareClientFor(const QString& serverName);

// Drivers register themselves here (the SQLite driver does at load), with
// what prepareClientFor runs for them, if anything.
using DriverFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;
using ClientPreparation = std::function<void()>;
void registerDriver(const QString& driverName, DriverFactory factory, ClientPreparation prepareClient = {});

// Value of a NAME=VALUE line, the name matched without regard to case;
// an empty text when absent.
QString paramValue(const QStringList& params, const QString& name);

} // namespace vdb
