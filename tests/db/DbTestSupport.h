#pragma once

#include "Driver.h"
#include "Errors.h"
#include "TDataSource.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "TUpdateSQL.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace dbtest {

inline const QString kAlias = QStringLiteral("TESTDB");

// Statements that send cached changes of T.ITEM, keyed by ID.
inline void setItemUpdates(vdb::TUpdateSQL& update)
{
    update.InsertSQL = {QStringLiteral("INSERT INTO T.ITEM (ID, NAME, NOTE, PRICE)"),
                        QStringLiteral("VALUES (:ID, :NAME, :NOTE, :PRICE)")};
    update.ModifySQL = {QStringLiteral("UPDATE T.ITEM SET ID = :ID, NAME = :NAME, NOTE = :NOTE, PRICE = :PRICE"),
                        QStringLiteral("WHERE ID = :OLD_ID")};
    update.DeleteSQL = {QStringLiteral("DELETE FROM T.ITEM WHERE ID = :OLD_ID")};
}

// Every test gets a database file of its own in a temporary folder, a
// database component with the alias TESTDB on it, and the table T.ITEM with
// the rows 1 ONE, 2 TWO, 3 THREE. With MIXCORTE_ENGINE=postgresql the
// database is instead a new database of the server MIXCORTE_PG names,
// dropped at the end.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (onServer()) createServerDatabase();
        database = std::make_unique<vdb::TDatabase>();
        database->DriverName = driverName();
        database->Params = connectionLines();
        database->SetDatabaseName(kAlias);
        exec(QStringLiteral("CREATE SCHEMA T"));
        exec(QStringLiteral("CREATE TABLE T.ITEM (ID NUMBER PRIMARY KEY, NAME VARCHAR2(30), NOTE CLOB, "
                            "PRICE NUMBER, BORN DATE)"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (1, 'ONE', 1.5)"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (2, 'TWO', 12)"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (3, 'THREE', NULL)"));
        setItemUpdates(update);
    }

    void TearDown() override
    {
        database.reset();
        if (serverDatabase.isEmpty()) return;
        administration()->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase), {});
    }

    static bool onServer()
    {
        return qEnvironmentVariable("MIXCORTE_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
    }

    QString dbPath() const { return dir.filePath(QStringLiteral("test.db")); }

    // The driver and the parameters of another connection to the test's database.
    QString driverName() const { return onServer() ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE"); }
    QStringList connectionLines() const
    {
        return {QStringLiteral("SERVER NAME=")
                + (onServer() ? qEnvironmentVariable("MIXCORTE_PG") + QStringLiteral(" dbname=") + serverDatabase : dbPath())};
    }

    void exec(const QString& sql)
    {
        vdb::TQuery query;
        query.DatabaseName = kAlias;
        query.SetSQL(sql);
        query.ExecSQL();
    }

    // The rows of T.ITEM in the database as "ID:NAME", by key.
    QStringList stored()
    {
        vdb::TQuery query;
        query.DatabaseName = kAlias;
        query.SetSQL(QStringLiteral("SELECT ID, NAME FROM T.ITEM ORDER BY ID"));
        query.Open();
        return rowsOf(query);
    }

    // A query over T.ITEM in key order with the update statements above.
    std::unique_ptr<vdb::TQuery> items(bool cached = true)
    {
        auto query = std::make_unique<vdb::TQuery>();
        query->DatabaseName = kAlias;
        query->SetSQL(QStringLiteral("SELECT ID, NAME, NOTE, PRICE, BORN FROM T.ITEM ORDER BY ID"));
        query->CachedUpdates = cached;
        query->UpdateObject = &update;
        query->Open();
        return query;
    }

    // The rows of a dataset as "ID:NAME" in its order; leaves it on the last row.
    static QStringList rowsOf(vdb::TDataSet& dataSet)
    {
        QStringList rows;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            rows << dataSet.FieldByName(QStringLiteral("ID"))->AsString() + u':'
                        + dataSet.FieldByName(QStringLiteral("NAME"))->AsString();
        return rows;
    }

    QTemporaryDir dir;
    QString serverDatabase;
    std::unique_ptr<vdb::TDatabase> database;
    vdb::TUpdateSQL update;

private:
    static std::unique_ptr<vdb::Connection> administration()
    {
        return vdb::openConnection(QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + qEnvironmentVariable("MIXCORTE_PG")});
    }

    void createServerDatabase()
    {
        static std::atomic<int> count{0};
        const QString name = QStringLiteral("vdb_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
        administration()->execute(QStringLiteral("CREATE DATABASE ") + name, {});
        serverDatabase = name;
    }
};

// Records the dataset events by name, in the order they run.
struct EventLog {
    std::vector<std::string> events;

    void attach(vdb::TDataSet& ds)
    {
        const auto record = [this](const char* name) {
            return [this, name](vdb::TDataSet*) { events.emplace_back(name); };
        };
        ds.BeforeOpen = record("BeforeOpen");
        ds.AfterOpen = record("AfterOpen");
        ds.BeforeClose = record("BeforeClose");
        ds.AfterClose = record("AfterClose");
        ds.BeforeInsert = record("BeforeInsert");
        ds.OnNewRecord = record("OnNewRecord");
        ds.AfterInsert = record("AfterInsert");
        ds.BeforeEdit = record("BeforeEdit");
        ds.AfterEdit = record("AfterEdit");
        ds.BeforePost = record("BeforePost");
        ds.AfterPost = record("AfterPost");
        ds.BeforeCancel = record("BeforeCancel");
        ds.AfterCancel = record("AfterCancel");
        ds.BeforeDelete = record("BeforeDelete");
        ds.AfterDelete = record("AfterDelete");
        ds.BeforeScroll = record("BeforeScroll");
        ds.AfterScroll = record("AfterScroll");
    }
};

// A control's view of a data source: what it heard, and an optional pending
// edit that it writes into its field when asked.
struct RecordingLink : vdb::TDataLink {
    std::vector<std::string> heard;
    vdb::TField* field = nullptr;
    QString pendingText;

    void ActiveChanged() override { heard.emplace_back("ActiveChanged"); }
    void DataSetChanged() override { heard.emplace_back("DataSetChanged"); }
    void DataSetScrolled() override { heard.emplace_back("DataSetScrolled"); }
    void RecordChanged(vdb::TField*) override { heard.emplace_back("RecordChanged"); }
    void EditingChanged() override { heard.emplace_back("EditingChanged"); }
    void UpdateData() override
    {
        heard.emplace_back("UpdateData");
        if (field && !pendingText.isNull()) field->SetAsString(pendingText);
    }
};

} // namespace dbtest
