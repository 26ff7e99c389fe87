#pragma once

#include "DemoDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vdb {
class Connection;
class TDatabase;
}

namespace mixcorte::server {

// A fresh database in a temporary folder of its own, for tests and trials.
// While it lives, MIXCORTE_CONFIG names a configuration file in that folder
// (so generated passwords land there), and a database component with the
// given alias is connected to the file. Everything is removed at the end and
// MIXCORTE_CONFIG is given back its earlier value.
//
// With MIXCORTE_ENGINE=postgresql the database is instead a new database of
// the PostgreSQL server that MIXCORTE_PG names (a "host=... dbname=..."
// text whose user may create databases and roles), with a login user of its
// own; path() is then the server text without user and password. Its
// connections run the host's after-connect statement (SET ROLE VORTA_USER
// IDENTIFIED BY ...), without which the login reads nothing of the module.
// Unlike a plant's database, the role may also create tables in the
// module's schemas there, as tests make tables of their own beside the
// module's. The database and its login are dropped at the end.
class ScratchDatabase {
public:
    // Which engine holds the database: the one MIXCORTE_ENGINE chooses, or
    // either one by name (Server needs MIXCORTE_PG).
    enum class Engine { Chosen, Embedded, Server };

    explicit ScratchDatabase(Content content = Content::DemoData,
                             const QString& alias = QStringLiteral("Data_Base"), Engine engine = Engine::Chosen);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // Whether MIXCORTE_ENGINE chooses the PostgreSQL server.
    static bool onServer();
    // Whether this scratch database lives on the server.
    bool isOnServer() const { return server_; }

    const QString& path() const { return path_; }
    QString folder() const { return folder_.path(); }
    // Connection parameters with the configured user and password.
    QStringList params() const;

    // The database component on the file; its own session.
    vdb::TDatabase& database() const { return *database_; }
    // Another session on the same database, independent of the component's,
    // with `extraParams` (NAME=VALUE) added to the connection parameters.
    std::unique_ptr<vdb::Connection> openSession(const QStringList& extraParams = {}) const;

private:
    void restoreConfig() const;
    void createOnServer(Content content);
    void dropFromServer() const;

    QByteArray previousConfig_;
    bool hadConfig_ = false;
    QTemporaryDir folder_;
    QString path_;
    bool server_ = false;
    QString serverDatabase_; // on a server: the database's and its login's name
    std::unique_ptr<vdb::TDatabase> database_;
};

} // namespace mixcorte::server
