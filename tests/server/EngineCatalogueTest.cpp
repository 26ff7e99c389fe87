// Both engines build their tables from the same scripts; this reads what
// each engine made of them, table by table and column by column: names,
// field kinds, sizes, digits, nullability and primary keys. It needs the
// server that MIXCORTE_PG names and runs whichever engine MIXCORTE_ENGINE
// chooses.

#include "ScratchDatabase.h"

#include "Driver.h"
#include "QuerySupport.h"
#include "SqlScript.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using mixcorte::server::Content;
using mixcorte::server::ScratchDatabase;
using mixcorte::server::serverScript;

// A column as a result and the engine's catalogue describe it.
struct ColumnShape {
    QString name;
    vdb::ColumnKind kind;
    int size, precision, scale;
    // These two come from the engine's catalogue, while the fields above come from the columns of
    // an opened query; shapes() joins the two by column name.
    bool required, key;
    // Compares every member, so a difference in any single property makes the two engines' lists
    // unequal.
    friend bool operator==(const ColumnShape&, const ColumnShape&) = default;
};

void PrintTo(const ColumnShape& c, std::ostream* os)
{
    *os << c.name.toStdString() << " kind " << int(c.kind) << " size " << c.size << " digits " << c.precision << ","
        << c.scale << (c.required ? " not null" : "") << (c.key ? " key" : "");
}

// Every table the scripts make, and the per-session tables they list.
QStringList moduleTables()
{
    // Matches only upper-case CREATE TABLE, single spaces and a schema-qualified name. A table
    // written otherwise in the scripts would be left out of the comparison.
    static const QRegularExpression created(QStringLiteral("CREATE TABLE (\\w+\\.\\w+)"));
    static const QRegularExpression listed(QStringLiteral("VALUES \\('(\\w+\\.\\w+)'"));
    QStringList tables;
    for (const char* script : {"20_tables.sql", "demo_accounting.sql"})
        for (auto it = created.globalMatch(serverScript(QString::fromLatin1(script))); it.hasNext();)
            tables << it.next().captured(1);
    for (auto it = listed.globalMatch(serverScript(QStringLiteral("30_session.sql"))); it.hasNext();)
        tables << it.next().captured(1);
    return tables;
}

// Name -> (required, key) from the engine's catalogue.
using Constraints = QHash<QString, std::pair<bool, bool>>;

// Names are upper-cased to serve as the lookup keys of shapes(). SQLite's PK column holds the
// position within the key, 1, 2 and so on, and 0 outside it, so any non-zero value counts.
Constraints embeddedConstraints(vdb::Connection& c, const QString& table)
{
    Constraints out;
    // notnull is quoted because SQLite also reads it as an operator. The table name is bound
    // whole, schema prefix included.
    auto cursor = c.open(QStringLiteral("SELECT C.NAME, C.\"notnull\", C.PK FROM PRAGMA_TABLE_INFO(:t) C"),
                         {{QStringLiteral("t"), table}});
    while (cursor->next())
        out.insert(cursor->value(0).toString().toUpper(), {cursor->value(1).toInt() != 0, cursor->value(2).toInt() != 0});
    return out;
}

Constraints serverConstraints(vdb::Connection& c, const QString& table)
{
    Constraints out;
    // PostgreSQL folds unquoted names to lower case, hence LOWER on both parts:
    // VORTA_PCP.MIX_CORTE is looked up as schema vorta_pcp and table mix_corte. The subquery
    // counts the column's entries in the primary key, 0 when it has none.
    auto cursor = c.open(QStringLiteral(
        "SELECT C.COLUMN_NAME, DECODE(C.IS_NULLABLE, 'NO', 1, 0), "
        "(SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS T, INFORMATION_SCHEMA.KEY_COLUMN_USAGE K "
        "  WHERE T.CONSTRAINT_TYPE = 'PRIMARY KEY' AND K.CONSTRAINT_NAME = T.CONSTRAINT_NAME "
        "    AND K.CONSTRAINT_SCHEMA = T.CONSTRAINT_SCHEMA AND K.TABLE_SCHEMA = C.TABLE_SCHEMA "
        "    AND K.TABLE_NAME = C.TABLE_NAME AND K.COLUMN_NAME = C.COLUMN_NAME) "
        "FROM INFORMATION_SCHEMA.COLUMNS C WHERE C.TABLE_SCHEMA = LOWER(:s) AND C.TABLE_NAME = LOWER(:n)"),
        {{QStringLiteral("s"), table.section(u'.', 0, 0)}, {QStringLiteral("n"), table.section(u'.', 1)}});
    while (cursor->next())
        out.insert(cursor->value(0).toString().toUpper(), {cursor->value(1).toInt() != 0, cursor->value(2).toInt() != 0});
    return out;
}

std::vector<ColumnShape> shapes(vdb::Connection& c, const QString& table, const Constraints& constraints)
{
    // The condition is never true, so the cursor describes its columns without fetching rows.
    auto cursor = c.open(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), {});
    std::vector<ColumnShape> out;
    for (const vdb::ColumnInfo& column : cursor->columns()) {
        // A name missing from the hash yields false for both, so a catalogue that was not read
        // looks like a table of optional columns without a key. The totals at the end of the test
        // guard against that.
        const auto [required, key] = constraints.value(column.name);
        out.push_back({column.name, column.kind, column.size, column.precision, column.scale, required, key});
    }
    return out;
}

TEST(EngineCatalogue, BothEnginesMakeTheSameTablesOfTheSameScripts)
{
    if (qEnvironmentVariable("MIXCORTE_PG").isEmpty())
        GTEST_SKIP() << "MIXCORTE_PG names no PostgreSQL server (scripts/test.sh starts one)";
    // Each database is declared before its session, so the session is destroyed first and never
    // outlives the database it reads.
    const ScratchDatabase embedded(Content::DemoData, QStringLiteral("Embedded_Base"), ScratchDatabase::Engine::Embedded);
    const auto embeddedSession = embedded.openSession();
    const ScratchDatabase server(Content::DemoData, QStringLiteral("Server_Base"), ScratchDatabase::Engine::Server);
    const auto serverSession = server.openSession();

    const QStringList tables = moduleTables();
    // Guards the patterns in moduleTables(): if they stopped matching, the loop would have nothing
    // to compare and would pass.
    ASSERT_GE(tables.size(), 10);
    int keys = 0;
    int required = 0;
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        const auto expected = shapes(*embeddedSession, table, embeddedConstraints(*embeddedSession, table));
        // Two empty lists are equal, so the comparison below needs at least one column to mean
        // anything.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(shapes(*serverSession, table, serverConstraints(*serverSession, table)), expected);
        for (const ColumnShape& column : expected) {
            keys += column.key;
            required += column.required;
        }
    }
    // The catalogues were read: the module's tables have keys and required columns.
    EXPECT_GE(keys, 7);
    // Key columns alone cannot satisfy this: with 7 keys at least 8 required columns must be
    // found, so some lie outside the keys.
    EXPECT_GT(required, keys);
}

} // namespace
