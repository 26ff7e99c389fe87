#pragma once

// The raw side of a benchmark: a SQLite connection opened by the engine's own
// opening routine (same flags, mutex mode and settings), with the engine's
// SQL functions registered, so that the raw side pays exactly what the engine
// pays for a connection and the translated statements run on it unchanged.

#include "sqlite/SqlFunctions.h"
#include "sqlite/SqliteDatabase.h"

#include <QString>
#include <memory>

namespace benchsupport {

inline constexpr int kBusyTimeoutMs = 10000;   // the engine's own default

inline std::shared_ptr<vdb::sqlite::Database> openRaw(const QString& path)
{
    std::shared_ptr<vdb::sqlite::Database> db = vdb::sqlite::Database::open(path, kBusyTimeoutMs);
    vdb::sqlite::registerFunctions(db->handle(), std::make_shared<vdb::sqlite::SessionState>());
    return db;
}

} // namespace benchsupport
