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
class ScratchDatabase {
public:
    explicit ScratchDatabase(Content content = Content::DemoData,
                             const QString& alias = QStringLiteral("Data_Base"));
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& path() const { return path_; }
    QString folder() const { return folder_.path(); }
    // Connection parameters with the configured user and password.
    QStringList params() const;

    // The database component on the file; its own session.
    vdb::TDatabase& database() const { return *database_; }
    // Another session on the same file, independent of the component's.
    std::unique_ptr<vdb::Connection> openSession() const;

private:
    void restoreConfig() const;

    QByteArray previousConfig_;
    bool hadConfig_ = false;
    QTemporaryDir folder_;
    QString path_;
    std::unique_ptr<vdb::TDatabase> database_;
};

} // namespace mixcorte::server
