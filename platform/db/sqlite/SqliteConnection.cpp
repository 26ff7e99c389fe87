#include "SqliteConnection.h"

#include "../Errors.h"
#include "SequenceStore.h"
#include "SqlFunctions.h"
#include "SqliteCursor.h"
#include "SqliteDatabase.h"
#include "SqliteValues.h"
#include "StoredTranslation.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <exception>

namespace vdb::sqlite {

namespace {

constexpr int defaultBusyTimeoutMs = 10000;
int busyTimeout(const QStringList& params)
{
    bool ok = false;
    const int ms = paramValue(params, QStringLiteral("BUSY TIMEOUT")).trimmed().toInt(&ok);
    return ok && ms >= 0 ? ms : defaultBusyTimeoutMs;
}

// Runs cleanup SQL whose own failure must not hide the error being raised.
void runQuietly(Database& db, const char* sql)
{
    sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr);
}

[[maybe_unused]] const bool registered = [] {
    const DriverFactory factory = [](const QStringList& params) -> std::unique_ptr<Connection> {
        return std::make_unique<SqliteConnection>(params);
    };
    registerDriver(QStringLiteral("ORACLE"), factory);
    registerDriver(QStringLiteral("SQLITE"), factory);
    return true;
}();

// The text width of a source by the rule of oracle/SelectList.h.
int widthOf(sqlite3* handle, const oracle::ColumnSource& source)
{
    int size = 0;
    kindOfSource(handle, source, size);
    return source.width ? source.width : size;
}

// A select-list item that names a table column takes the column's declared
// kind and width once, when the statement is translated, instead of asking
// the engine's catalogue at every opening. Translations are dropped when the
// tables change, so the kinds stay those of the tables.
void resolveColumnKinds(Translation& translation, sqlite3* handle)
{
    for (EngineStatement& st : translation.statements) {
        const bool ownWidths = st.widthSources.size() == st.columnSources.size();
        for (size_t i = 0; i < st.columnSources.size(); ++i) {
            oracle::ColumnSource& source = st.columnSources[i];
            int size = 0;
            source.kind = kindOfSource(handle, source, size);
            if (ownWidths)
                source.width = widthOf(handle, st.widthSources[i]);
            else if (source.width == 0)
                source.width = size;
        }
    }
}

} // namespace

SqliteConnection::SqliteConnection(const QStringList& params)
{
    const QString path = paramValue(params, QStringLiteral("SERVER NAME")).trimmed();
    if (path.isEmpty()) throw DatabaseError(QStringLiteral("No database file given (parameter SERVER NAME)"));
    const int timeout = busyTimeout(params);
    // A missing file becomes a new database; an existing one must be ours.
    std::function<void(Database&)> checkCatalogue;
    if (QFileInfo::exists(path) && catalogue::checkOwnDatabaseFile(path) == catalogue::CatalogueCheck::OnConnection)
        checkCatalogue = [&path](Database& db) { catalogue::checkCatalogueOnConnection(db, path); };
    db_ = Database::open(path, timeout, checkCatalogue);
    catalogue::ensureTables(*db_);
    if (!catalogue::userAccepted(
            *db_, paramValue(params, QStringLiteral("USER NAME")), paramValue(params, QStringLiteral("PASSWORD"))))
        throw DatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    session_ = std::make_shared<SessionState>();
    session_->sequences = std::make_shared<SequenceStore>(path, timeout);
    registerFunctions(db_->handle(), session_);
    db_->exec(QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY"));
    reloadCatalogue();
}

SqliteConnection::~SqliteConnection() = default;

std::shared_ptr<const SqliteConnection::Translated> SqliteConnection::translation(const QString& sql)
{
    return translations_.get(sql, [&] {
        // A text translated before found its tables made; the translations
        // go whenever a table may have gone.
        if (!pendingTempTables_.empty()) createTempTablesNamedIn(sql);
        return Translated{translatedWithColumnKinds(sql), {}};
    });
}

// A translation kept by a process before is taken as it is; a new one is
// kept unless the tables changed while it was made. Kept translations are
// looked for under the fingerprint of the tables as they are now, also
// after another connection changed them.
Translation SqliteConnection::translatedWithColumnKinds(const QString& sql)
{
    if (keptTranslations_ && catalogue::schemaVersion(*db_) != keptTranslationsSchemaVersion_)
        keptTranslations_.reset();
    KeptTranslations& kept = keptTranslations();
    if (const std::optional<QByteArray> stored = kept.find(sql)) {
        if (std::optional<Translation> translation = translationFromStoredForm(*stored)) return std::move(*translation);
    }
    sqlite3* handle = db_->handle();
    const oracle::ColumnKindLookup columnKind = [handle](const oracle::ColumnSource& source) {
        int size = 0;
        return kindOfSource(handle, source, size);
    };
    Translation translated = translateOracle(sql, catalogue_, columnKind);
    resolveColumnKinds(translated, handle);
    const QByteArray form = storedForm(translated);
    if (!form.isEmpty() && catalogue::schemaVersion(*db_) == keptTranslationsSchemaVersion_) kept.keep(sql, form);
    return translated;
}

KeptTranslations& SqliteConnection::keptTranslations()
{
    if (!keptTranslations_) {
        keptTranslationsSchemaVersion_ = catalogue::schemaVersion(*db_);
        keptTranslations_ = std::make_unique<KeptTranslations>(
            reinterpret_cast<const void*>(&translateOracle), catalogue::translationFingerprint(*db_, catalogue_));
    }
    return *keptTranslations_;
}

void SqliteConnection::forgetTranslations()
{
    translations_.clear();
    keptTranslations_.reset();
}

QString SqliteConnection::translate(const QString& sql)
{
    return translation(sql)->translation.text();
}

std::unique_ptr<Cursor> SqliteConnection::open(const QString& sql, const ParamList& params)
{
    const std::shared_ptr<const Translated> translated = translation(sql);
    const Translation& tr = translated->translation;
    if (tr.atomic || tr.statements.size() != 1 || tr.statements.front().kind != EngineStatement::Kind::Sql)
        throw DatabaseError(QStringLiteral("The statement returns no rows"));
    const EngineStatement& st = tr.statements.front();
    PreparedStatement statement = db_->prepare(st.text);
    bindParams(statement.get(), st.paramNames, params);
    return std::make_unique<SqliteCursor>(std::move(statement), translated->declaredColumns, st.columnSources);
}

int SqliteConnection::execute(const QString& sql, const ParamList& params)
{
    settleReads();
    const std::shared_ptr<const Translated> translated = translation(sql);
    const Translation* tr = &translated->translation;
    try {
        const int changed = tr->atomic ? runAtomically(*tr, params) : runStatements(*tr, params);
        if (tr->changesTables) forgetTranslations();
        if (tr->touchesCatalogue) afterCatalogueChange();
        return changed;
    } catch (...) {
        if (tr->changesTables) forgetTranslations();
        if (tr->touchesCatalogue) afterCatalogueChange();
        throw;
    }
}

int SqliteConnection::runStatements(const Translation& tr, const ParamList& params)
{
    int changed = 0;
    for (const EngineStatement& st : tr.statements) changed += run(st, params);
    return changed;
}

// An anonymous block is all or nothing: inside the caller's transaction it
// runs under a savepoint, otherwise in a transaction of its own (taken for
// writing at once, so that it waits for other writers instead of failing).
int SqliteConnection::runAtomically(const Translation& tr, const ParamList& params)
{
    const bool nested = inTransaction();
    db_->exec(nested ? QStringLiteral("SAVEPOINT VDB_BLOCK") : QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const int changed = runStatements(tr, params);
        db_->exec(nested ? QStringLiteral("RELEASE VDB_BLOCK") : QStringLiteral("COMMIT"));
        return changed;
    } catch (...) {
        if (nested) {
            runQuietly(*db_, "ROLLBACK TO VDB_BLOCK");
            runQuietly(*db_, "RELEASE VDB_BLOCK");
        } else {
            runQuietly(*db_, "ROLLBACK");
        }
        throw;
    }
}

int SqliteConnection::run(const EngineStatement& st, const ParamList& params)
{
    if (st.kind != EngineStatement::Kind::Sql) {
        runCommand(st);
        return 0;
    }
    PreparedStatement statement = db_->prepare(st.text);
    bindParams(statement.get(), st.paramNames, params);
    sqlite3* db = db_->handle();
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    while (statement.step()) {
        // A query run for its effects: its rows are read and dropped.
    }
    return sqlite3_total_changes64(db) == before ? 0 : int(sqlite3_changes64(db));
}

void SqliteConnection::runCommand(const EngineStatement& st)
{
    switch (st.kind) {
    case EngineStatement::Kind::CreateSequence:
        session_->sequences->create(st.name, st.start, st.increment);
        break;
    case EngineStatement::Kind::DropSequence:
        session_->sequences->drop(st.name);
        session_->lastDrawn.remove(st.name);
        break;
    case EngineStatement::Kind::CreateSchema:
        catalogue::addSchema(*db_, st.name);
        break;
    case EngineStatement::Kind::SetRole:
        if (!catalogue::rolePasswordMatches(*db_, st.name, st.password))
            throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(st.name));
        enabledRoles_.insert(st.name);
        break;
    case EngineStatement::Kind::Sql:
        break;
    }
}

void SqliteConnection::afterCatalogueChange()
{
    if (inTransaction()) catalogueChangedInTransaction_ = true;
    reloadCatalogue();
}

void SqliteConnection::reloadCatalogue()
{
    CatalogueSnapshot fresh = catalogue::load(*db_);
    if (!(fresh == catalogue_)) forgetTranslations();
    catalogue_ = std::move(fresh);
    session_->clockOffsetHours = catalogue_.clockOffsetHours;
    noteTempTables();
}

namespace {

// Upper case, as the words are kept and looked for.
QString lastNamePart(const QString& name)
{
    return name.mid(name.lastIndexOf(u'.') + 1).trimmed().toUpper();
}

bool containsAny(const QString& upperText, const QStringList& words)
{
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return upperText.contains(word); });
}

} // namespace

// Each connection has its own rows in the tables listed in "VDB$TEMP_TABLE".
// A connection makes its copy of such a table before it translates the
// first statement that may reach it: one that names the table, or a routine
// whose body reaches it (routines are inlined into the statements that call
// them). Until then nothing can tell the copy is missing.
void SqliteConnection::noteTempTables()
{
    pendingTempTables_.clear();
    std::vector<std::pair<QString, QString>> routines;   // name's last part, body, in upper case
    for (auto routine = catalogue_.routines.cbegin(); routine != catalogue_.routines.cend(); ++routine)
        routines.emplace_back(lastNamePart(routine.key()), routine.value().body.toUpper());
    for (const auto& [name, columns] : catalogue_.tempTables) {
        if (tempTablesCreated_.contains(name.toUpper())) continue;
        QStringList words{lastNamePart(name)};
        for (bool grown = true; grown;) {
            grown = false;
            for (const auto& [word, body] : routines) {
                if (words.contains(word) || !containsAny(body, words)) continue;
                words << word;
                grown = true;
            }
        }
        pendingTempTables_.push_back({name, columns, words});
    }
}

void SqliteConnection::createTempTablesNamedIn(const QString& sql)
{
    const QString upperSql = sql.toUpper();
    for (size_t i = 0; i < pendingTempTables_.size();) {
        const PendingTempTable& table = pendingTempTables_[i];
        if (!containsAny(upperSql, table.words)) {
            ++i;
            continue;
        }
        const QString ddl = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"%1\" (%2)")
                                .arg(QString(table.name).replace(u'"', QStringLiteral("\"\"")), table.columns);
        runStatements(translatedWithColumnKinds(ddl), {});
        // Made inside a transaction, the copy goes with its rollback.
        if (inTransaction()) catalogueChangedInTransaction_ = true;
        tempTablesCreated_.insert(table.name.toUpper());
        pendingTempTables_.erase(pendingTempTables_.begin() + std::ptrdiff_t(i));
    }
}

void SqliteConnection::startTransaction()
{
    settleReads();
    db_->exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteConnection::commit()
{
    settleReads();
    db_->exec(QStringLiteral("COMMIT"));
    catalogueChangedInTransaction_ = false;
}

void SqliteConnection::rollback()
{
    // The rollback happens even when a reader fails to read its rest.
    std::exception_ptr unread;
    try {
        settleReads();
    } catch (...) {
        unread = std::current_exception();
    }
    db_->exec(QStringLiteral("ROLLBACK"));
    if (catalogueChangedInTransaction_) {
        // What the transaction did to the catalogue (and its temporary
        // tables) is gone with it.
        catalogueChangedInTransaction_ = false;
        tempTablesCreated_.clear();
        forgetTranslations();
        reloadCatalogue();
    }
    if (unread) std::rethrow_exception(unread);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_->handle()) == 0;
}

} // namespace vdb::sqlite
