/*
 * Runs a database component on a connection opened from Params or on a host's, reached by handle,
 * and keeps the process-wide session that finds components by alias and connections by handle.
 * Statements and transactions go through connection(), which looks an attached handle up again at
 * each call and otherwise opens the component when needed. Datasets register here, so that Close
 * can shut them before it drops the connection their cursors came from.
 */
#include "TDatabase.h"

#include "Errors.h"
#include "TDataSet.h"

#include <QPointer>
#include <algorithm>
#include <map>
#include <mutex>

namespace vdb {

struct TDatabase::Impl {
    QString alias;
    std::unique_ptr<Connection> own;   // opened from Params
    // Not held together with own: Open returns early when a handle is attached, and SetHandle
    // closes before it attaches.
    vdb_handle attached = nullptr;     // the host's, never closed here
    std::vector<QPointer<TDataSet>> dataSets;
};

TDatabase::TDatabase(QObject* owner) : QObject(owner), d(std::make_unique<Impl>()) {}

TDatabase::~TDatabase()
{
    Close();
    // The session keeps a plain pointer, so it must forget this component before the memory goes.
    Session::Default().RemoveDatabase(this);
}

QString TDatabase::DatabaseName() const
{
    return d->alias;
}

void TDatabase::SetDatabaseName(const QString& alias)
{
    if (alias == d->alias) return;
    Session& session = Session::Default();
    if (!alias.isEmpty()) {
        TDatabase* other = session.FindDatabase(alias);
        // The lookup ignores case, so renaming "Main" to "MAIN" finds this component itself and
        // must pass. Checking before the removal below leaves the old alias registered when the
        // new one is refused.
        if (other && other != this) throw DataSetError(QStringLiteral("Duplicate database name '%1'").arg(alias));
    }
    session.RemoveDatabase(this);
    d->alias = alias;
    if (!alias.isEmpty()) session.AddDatabase(this);
}

bool TDatabase::Connected() const
{
    return d->own || d->attached;
}

void TDatabase::SetConnected(bool connected)
{
    if (connected) Open();
    else Close();
}

void TDatabase::Open()
{
    if (Connected()) return;
    // Set before AfterConnect runs, so statements the callback runs on this component find it
    // connected and do not open it again.
    d->own = openConnection(DriverName, Params);
    if (!AfterConnect) return;
    try {
        AfterConnect(this);
    } catch (...) {
        // A half-prepared session (no role, no company) is never used: the
        // connection closes again and the failure reaches the caller.
        d->own.reset();
        throw;
    }
    // A server's session made again after a lost connection is prepared
    // as this one was.
    d->own->setSessionPreparation([this](Connection&) {
        if (AfterConnect) AfterConnect(this);
    });
}

void TDatabase::Close()
{
    if (!Connected()) return;
    CloseDataSets();
    d->own.reset();
    d->attached = nullptr;
}

vdb_handle TDatabase::Handle() const
{
    return d->attached;
}

void TDatabase::SetHandle(vdb_handle handle)
{
    // Null goes on even when nothing is attached, because it must still close a connection opened
    // from Params.
    if (handle == d->attached && handle) return;
    // An unknown handle is refused before Close, so the present connection and its datasets stay
    // as they were.
    if (handle && !Session::Default().ConnectionOf(handle))
        throw DataSetError(QStringLiteral("Invalid database handle"));
    Close();
    d->attached = handle;
}

void TDatabase::CloseDataSets()
{
    // A query destroyed during the walk unregisters itself and changes the list, so the walk runs
    // over a copy, where the QPointer of a destroyed dataset reads as null.
    const std::vector<QPointer<TDataSet>> dataSets = d->dataSets;
    for (const QPointer<TDataSet>& dataSet : dataSets) {
        if (dataSet) dataSet->Close();
    }
}

void TDatabase::StartTransaction()
{
    connection()->startTransaction();
}

void TDatabase::Commit()
{
    connection()->commit();
}

void TDatabase::Rollback()
{
    connection()->rollback();
}

bool TDatabase::InTransaction() const
{
    if (d->own) return d->own->inTransaction();
    if (d->attached) {
        // A handle the host has closed counts as no transaction here, while connection() throws
        // for it. Asking never opens the component.
        const Connection* c = Session::Default().ConnectionOf(d->attached);
        return c && c->inTransaction();
    }
    return false;
}

Connection* TDatabase::connection()
{
    if (d->attached) {
        Connection* c = Session::Default().ConnectionOf(d->attached);
        if (!c) throw DatabaseError(QStringLiteral("The database handle of '%1' has been closed").arg(d->alias));
        return c;
    }
    if (!d->own) Open();
    return d->own.get();
}

void TDatabase::RegisterDataSet(TDataSet* dataSet)
{
    std::erase_if(d->dataSets, [](const QPointer<TDataSet>& p) { return p.isNull(); });
    for (const QPointer<TDataSet>& p : d->dataSets) {
        if (p == dataSet) return;
    }
    d->dataSets.emplace_back(dataSet);
}

void TDatabase::UnregisterDataSet(TDataSet* dataSet)
{
    std::erase_if(d->dataSets, [dataSet](const QPointer<TDataSet>& p) { return p.isNull() || p == dataSet; });
}

// --- session ------------------------------------------------------------------

struct Session::Impl {
    std::vector<TDatabase*> databases;
    mutable std::mutex handleMutex;
    std::map<quintptr, std::unique_ptr<Connection>> handles;
    // Counting starts at 1 because 0 would read as the null handle. After handles 1 and 2, closing
    // 1 makes the next one 3, and looking up 1 gives nullptr.
    quintptr nextHandle = 1;
};

Session::Impl& Session::impl()
{
    static Impl instance;
    return instance;
}

Session& Session::Default()
{
    static Session session;
    return session;
}

TDatabase* Session::FindDatabase(const QString& alias) const
{
    for (TDatabase* database : impl().databases) {
        if (database->DatabaseName().compare(alias, Qt::CaseInsensitive) == 0) return database;
    }
    return nullptr;
}

void Session::AddDatabase(TDatabase* database)
{
    std::vector<TDatabase*>& all = impl().databases;
    if (std::find(all.begin(), all.end(), database) == all.end()) all.push_back(database);
}

void Session::RemoveDatabase(TDatabase* database)
{
    std::erase(impl().databases, database);
}

// Handles are numbers that are never reused, so a stale handle can never
// reach a connection opened later.
vdb_handle Session::AddHandle(std::unique_ptr<Connection> connection)
{
    Impl& i = impl();
    std::lock_guard lock(i.handleMutex);
    const quintptr id = i.nextHandle++;
    i.handles.emplace(id, std::move(connection));
    return reinterpret_cast<vdb_handle>(id);
}

Connection* Session::ConnectionOf(vdb_handle handle) const
{
    Impl& i = impl();
    std::lock_guard lock(i.handleMutex);
    const auto it = i.handles.find(reinterpret_cast<quintptr>(handle));
    // The map keeps ownership: the pointer is good until CloseHandle is called for this handle.
    return it == i.handles.end() ? nullptr : it->second.get();
}

void Session::CloseHandle(vdb_handle handle)
{
    // Declared outside the locked block, so the connection is destroyed after the mutex is
    // released and a slow close does not hold up other handle lookups.
    std::unique_ptr<Connection> closing;
    {
        Impl& i = impl();
        std::lock_guard lock(i.handleMutex);
        const auto it = i.handles.find(reinterpret_cast<quintptr>(handle));
        if (it == i.handles.end()) return;
        closing = std::move(it->second);
        i.handles.erase(it);
    }
}

} // namespace vdb
