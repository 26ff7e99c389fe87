#pragma once

#include "../Driver.h"
#include "../KeptTranslations.h"
#include "../TranslationCache.h"
#include "Catalogue.h"
#include "OracleDialect.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <vector>

namespace vdb::sqlite {

class Database;
struct SessionState;

// A connection of the embedded engine: one SQLite file holding every
// schema's tables under their qualified names, spoken to in the Oracle
// dialect. Opening parameters: "SERVER NAME" (the file), "USER NAME" and
// "PASSWORD" (checked when users are recorded), "BUSY TIMEOUT" (ms). A
// missing file becomes a new database; an existing file that is not a
// database of this system (a foreign or an empty one) is refused untouched.
class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const QStringList& params);
    ~SqliteConnection() override;

    std::unique_ptr<Cursor> open(const QString& sql, const ParamList& params) override;
    int execute(const QString& sql, const ParamList& params) override;

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    QString translate(const QString& sql) override;

private:
    // A statement text as translated, and the columns of its result as
    // declared: empty until its first opening describes them once for every
    // later opening. Both go when the tables change.
    struct Translated {
        Translation translation;
        mutable std::vector<ColumnInfo> declaredColumns;
    };

    std::shared_ptr<const Translated> translation(const QString& sql);
    Translation translatedWithColumnKinds(const QString& sql);
    KeptTranslations& keptTranslations();
    void forgetTranslations();
    int run(const EngineStatement& statement, const ParamList& params);
    int runStatements(const Translation& translation, const ParamList& params);
    int runAtomically(const Translation& translation, const ParamList& params);
    void runCommand(const EngineStatement& statement);
    void afterCatalogueChange();
    void reloadCatalogue();
    void noteTempTables();
    void createTempTablesNamedIn(const QString& sql);

    // A temporary table of the catalogue not made yet on this connection,
    // with the words whose presence in a statement makes it: its own name
    // and the names of the routines that reach it.
    struct PendingTempTable {
        QString name;
        QString columns;
        QStringList words;
    };

    std::shared_ptr<Database> db_;
    std::shared_ptr<SessionState> session_;
    CatalogueSnapshot catalogue_;
    TranslationCache<Translated> translations_;
    // The kept translations of processes before, for the catalogue and
    // tables as they were at the schema version noted: made at the first
    // translation after the tables or the catalogue changed.
    std::unique_ptr<KeptTranslations> keptTranslations_;
    int keptTranslationsSchemaVersion_ = 0;
    QSet<QString> tempTablesCreated_;
    std::vector<PendingTempTable> pendingTempTables_;
    QSet<QString> enabledRoles_;
    bool catalogueChangedInTransaction_ = false;
};

} // namespace vdb::sqlite
