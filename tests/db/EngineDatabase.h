#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vdb {
class TDatabase;
}

namespace dbtest {

// The database of one test, on the engine MIXCORTE_ENGINE chooses: by
// default a SQLite file of the given name in a temporary folder of its own;
// with MIXCORTE_ENGINE=postgresql a new database of the server MIXCORTE_PG
// names (a "host=... dbname=..." text whose user may create databases),
// named after the process and a count so that suites running side by side
// never meet, and dropped when this object goes. Both take the Oracle
// dialect the data engine translates. Throws vdb::Exception when the
// database cannot be made.
class EngineDatabase {
public:
    explicit EngineDatabase(const QString& fileName = QStringLiteral("test.db"));
    ~EngineDatabase();
    EngineDatabase(const EngineDatabase&) = delete;
    EngineDatabase& operator=(const EngineDatabase&) = delete;

    // Whether MIXCORTE_ENGINE chooses the PostgreSQL server.
    static bool onServer();

    // The driver and the parameters of a connection to the database.
    QString driverName() const;
    QStringList connectionLines() const;

    // Points a database component at the database under the alias.
    void connect(vdb::TDatabase& database, const QString& alias) const;

private:
    QTemporaryDir folder_;
    QString file_;
    QString serverDatabase_;
};

} // namespace dbtest
