#pragma once

#include "Driver.h"
#include "FormatSettings.h"
#include "vdb.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace vdb {

class TDataSet;

// A database component: an alias that queries name, a driver, its NAME=VALUE
// parameters, and either a connection of its own (opened from the
// parameters, after which AfterConnect runs, and runs again on a server's
// session made again after a lost connection) or a connection attached
// through a host's handle (never closed by this component).
class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(QObject* owner = nullptr);
    ~TDatabase() override;

    // Alias; registered in the default session while the component lives.
    QString DatabaseName() const;
    void SetDatabaseName(const QString& alias);

    QString DriverName = QStringLiteral("ORACLE");
    QStringList Params;
    bool LoginPrompt = false;
    std::function<void(TDatabase*)> AfterConnect;

    // Date and number formats of the datasets on this component; they start
    // as the process's (FormatSettings::defaults()).
    FormatSettings Format = FormatSettings::defaults();

    bool Connected() const;
    void SetConnected(bool connected);
    void Open();     // opens from Params; runs AfterConnect (its failure closes again)
    void Close();    // closes every dataset on it, then the connection

    // Attaches to a host's open database; no AfterConnect. A null handle
    // detaches (forgets the connection without closing it).
    vdb_handle Handle() const;
    void SetHandle(vdb_handle handle);

    // Closes every open dataset that runs on this component.
    void CloseDataSets();

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The connection; opens the component from its parameters when needed.
    Connection* connection();

    // Datasets register so that CloseDataSets reaches them.
    void RegisterDataSet(TDataSet* dataSet);
    void UnregisterDataSet(TDataSet* dataSet);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The process's default session: every database component by alias and the
// connections opened through the C interface. Both the host and the module
// link this library, so they share the one session.
class Session {
public:
    static Session& Default();

    TDatabase* FindDatabase(const QString& alias) const;   // case-insensitive
    void AddDatabase(TDatabase* database);
    void RemoveDatabase(TDatabase* database);

    // Handles of the C interface.
    vdb_handle AddHandle(std::unique_ptr<Connection> connection);
    Connection* ConnectionOf(vdb_handle handle) const;  // nullptr when unknown
    void CloseHandle(vdb_handle handle);

private:
    Session() = default;
    struct Impl;
    static Impl& impl();
};

} // namespace vdb
