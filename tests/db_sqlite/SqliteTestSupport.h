/*
 * Gives database tests readable failure output, helpers that read rows and error messages from a
 * connection, and a fixture with a database file to itself. rows() drains a cursor into memory;
 * scalar() and openErrorOf() are built on it, while errorOf() goes through execute(). In
 * SqliteTest, db() keeps one connection for the whole test and connect() opens further sessions on
 * the same file, so tests can set sessions against each other.
 */
#pragma once

#include "Driver.h"
#include "Errors.h"
#include "Variant.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vdb {

inline void PrintTo(const Variant& v, std::ostream* os)
{
    switch (v.kind()) {
    case Variant::Kind::Null:
        *os << "Null";
        break;
    case Variant::Kind::Bool:
        *os << (v.toBool() ? "true" : "false");
        break;
    case Variant::Kind::Float:
        *os << "Float " << v.toFloat();
        break;
    case Variant::Kind::String:
        *os << "String \"" << v.toString().toStdString() << '"';
        break;
    case Variant::Kind::DateTime:
        *os << "DateTime " << v.toDateTime().days;
        break;
    case Variant::Kind::Blob:
        *os << "Blob of " << v.toBytes().size() << " bytes";
        break;
    }
}

namespace test {

using Row = std::vector<Variant>;
using Rows = std::vector<Row>;

// Reading rows and errors of a connection of any driver.
class ConnectionReads : public ::testing::Test {
protected:
    // Reads the cursor to its end before returning, so the result outlives the cursor. The column
    // count is taken once, ahead of the first fetch; a query without rows gives an empty list.
    static Rows rows(Connection& c, const QString& sql, const ParamList& params = {})
    {
        Rows out;
        auto cursor = c.open(sql, params);
        const int count = int(cursor->columns().size());
        while (cursor->next()) {
            Row row;
            for (int i = 0; i < count; ++i) row.push_back(cursor->value(i));
            out.push_back(std::move(row));
        }
        return out;
    }

    static Variant scalar(Connection& c, const QString& sql, const ParamList& params = {})
    {
        const Rows r = rows(c, sql, params);
        // No row, a second row or a second column throws with the statement in the message, so a
        // test never compares a value picked by chance.
        if (r.size() != 1 || r.front().size() != 1) throw Exception(QStringLiteral("not one value: ") + sql);
        return r.front().front();
    }

    // The message of the DatabaseError that running `sql` raises ("" when none).
    static QString errorOf(Connection& c, const QString& sql, const ParamList& params = {})
    {
        try {
            c.execute(sql, params);
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return {};
    }

    // Fetches the rows too, so an error raised by a later next() is caught as well as one from
    // open().
    static QString openErrorOf(Connection& c, const QString& sql, const ParamList& params = {})
    {
        try {
            rows(c, sql, params);
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return {};
    }
};

// Every test gets a database file of its own in a fresh folder.
class SqliteTest : public ConnectionReads {
protected:
    QString databasePath() const { return dir_.filePath(QStringLiteral("test.db")); }

    std::unique_ptr<Connection> connect(
        const QStringList& extra = {}, const QString& driver = QStringLiteral("ORACLE")) const
    {
        return openConnection(driver, QStringList{QStringLiteral("SERVER NAME=") + databasePath()} + extra);
    }

    Connection& db()
    {
        if (!main_) main_ = connect();
        return *main_;
    }

    void run(const QStringList& statements)
    {
        for (const QString& sql : statements) db().execute(sql, {});
    }

    // Declared before main_, hence destroyed after it: the kept connection is closed before the
    // folder is removed.
    QTemporaryDir dir_;
    std::unique_ptr<Connection> main_;
};

} // namespace test
} // namespace vdb
