#pragma once

// The PostgreSQL side of bench_vdb: the same workloads on a server named by
// MIXCORTE_PG, read through TQuery and through raw libpq in the same way the
// driver reads (a server-side cursor in a transaction of its own, which
// one round trip begins, declares and fetches first, then fetched
// kFetchRows rows at a time and closed by the commit, every row kept as a
// dataset keeps it and its values read from that copy). The raw connection is opened with the
// driver's own settings (client encoding, date style), so both sides get
// the same bytes from the server.
//
// The databases are made on the server when the run begins (CREATE
// DATABASE, so the login needs that right; scripts/pg_cluster.sh gives it)
// and dropped when the run ends. Their tables are created through the
// engine (the driver's translation of the same Oracle statements), their
// rows are generated on the server.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace benchpg {

inline constexpr int kFetchRows = 500;   // the driver's chunk

// The connection text of the server to measure, empty when none is named.
QString serverText();

// A database made on the server for the run, dropped by the destructor.
// `ddl` runs through the engine; `fill` statements run raw, in one
// transaction, followed by ANALYZE.
class ServerDatabase {
public:
    ServerDatabase(const QString& name, const QStringList& ddl, const QStringList& fill);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // The connection text naming this database.
    const QString& connection() const { return connection_; }
    // The engine's alias for it (a TDatabase of its own, connected).
    const QString& alias() const { return alias_; }
    QString translate(const QString& sql) const;

private:
    class Engine;
    QString name_;
    QString connection_;
    QString alias_;
    std::unique_ptr<Engine> engine_;
};

// A raw libpq connection opened as the driver opens its own.
class RawSession {
public:
    explicit RawSession(const QString& connection);
    ~RawSession();
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;

    // Empty when the connection and its settings succeeded.
    const std::string& error() const { return error_; }
    // Reads at most `limit` rows of `translated` (with `$1` bound to
    // `parameter` when given) as the driver does, keeping each and reading
    // its values from the copy; the rows read.
    std::int64_t read(const std::string& translated, const std::string* parameter, std::int64_t limit);

private:
    bool exec(const char* sql);
    pg_result* declareAndFetch(const std::string& declare, const char* value, const std::string& fetch);

    pg_conn* conn_ = nullptr;
    std::string error_;
};

} // namespace benchpg
