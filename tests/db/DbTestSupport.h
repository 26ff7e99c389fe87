#pragma once

#include "EngineDatabase.h"
#include "Errors.h"
#include "TDataSource.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "TUpdateSQL.h"

#include <gtest/gtest.h>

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

// Every test gets a database of its own on the engine MIXCORTE_ENGINE
// chooses (EngineDatabase), a database component with the alias TESTDB on
// it, and the table T.ITEM with the rows 1 ONE, 2 TWO, 3 THREE.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = std::make_unique<vdb::TDatabase>();
        engineDatabase.connect(*database, kAlias);
        exec(QStringLiteral("CREATE SCHEMA T"));
        exec(QStringLiteral("CREATE TABLE T.ITEM (ID NUMBER PRIMARY KEY, NAME VARCHAR2(30), NOTE CLOB, "
                            "PRICE NUMBER, BORN DATE)"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (1, 'ONE', 1.5)"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (2, 'TWO', 12)"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME, PRICE) VALUES (3, 'THREE', NULL)"));
        setItemUpdates(update);
    }

    void TearDown() override { database.reset(); }

    // The driver and the parameters of another connection to the test's database.
    QString driverName() const { return engineDatabase.driverName(); }
    QStringList connectionLines() const { return engineDatabase.connectionLines(); }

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

    EngineDatabase engineDatabase;
    std::unique_ptr<vdb::TDatabase> database;
    vdb::TUpdateSQL update;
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
