#include "ScratchDatabase.h"

#include "Driver.h"
#include "Errors.h"
#include "TDatabase.h"

namespace mixcorte::server {

ScratchDatabase::ScratchDatabase(Content content, const QString& alias)
    : previousConfig_(qgetenv("MIXCORTE_CONFIG")), hadConfig_(qEnvironmentVariableIsSet("MIXCORTE_CONFIG"))
{
    if (!folder_.isValid()) throw vdb::Exception(QStringLiteral("Pasta temporária indisponível"));
    qputenv("MIXCORTE_CONFIG", folder_.filePath(QStringLiteral("mixcorte.conf")).toLocal8Bit());
    try {
        path_ = folder_.filePath(QStringLiteral("mixcorte.db"));
        createDatabase(path_, content);
        database_ = std::make_unique<vdb::TDatabase>();
        database_->SetDatabaseName(alias);
        database_->Params = params();
        database_->Open();
    } catch (...) {
        database_.reset();
        restoreConfig();
        throw;
    }
}

ScratchDatabase::~ScratchDatabase()
{
    database_.reset();
    restoreConfig();
}

void ScratchDatabase::restoreConfig() const
{
    if (hadConfig_)
        qputenv("MIXCORTE_CONFIG", previousConfig_);
    else
        qunsetenv("MIXCORTE_CONFIG");
}

QStringList ScratchDatabase::params() const
{
    return connectionParams(path_);
}

std::unique_ptr<vdb::Connection> ScratchDatabase::openSession() const
{
    return vdb::openConnection(QStringLiteral("SQLITE"), params());
}

} // namespace mixcorte::server
