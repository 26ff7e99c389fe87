#pragma once

#include "vdb.h"

#include <QString>

// The host's own database session, prepared as the ERP host prepares it
// before it hands the connection to a module.
class HostSession {
public:
    // Opens the database at `path` (a file, or a PostgreSQL server text)
    // with the configured user. Raises std::runtime_error with a clear
    // message when the file is missing or the database cannot be opened.
    explicit HostSession(const QString& path);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    vdb_handle handle() const { return handle_; }

    // Enables the role VORTA_USER and makes `company` the current company.
    void prepare(int company);

    // Writes the "*BDE*" rows the module reads in DBSync: the connection
    // parameters without the password, LANGUAGE and DEFAULT COMPANY.
    void writeModuleParameters(int language, int company);

private:
    QString path_;
    vdb_handle handle_ = nullptr;
};
