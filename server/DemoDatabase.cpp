/*
 * Creates the demo or empty database, manages the credentials and path it is reached by, and lists
 * its content as text. createDatabase is the centre: it settles the credentials, builds a database
 * file from SQL scripts or hands a server text to createServerDatabase, and records the location
 * in the configuration once the build has succeeded. The configuration is the shared state:
 * ensureCredentials fills it, while connectionParams and databaseToUse read it. The list functions
 * append lines to one QStringList, which describeDatabase joins.
 */
#include "DemoDatabase.h"

#include "Config.h"
#include "DatabaseContent.h"
#include "PostgresDatabase.h"
#include "Driver.h"
#include "Errors.h"
#include "SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <functional>
#include <vector>

namespace mixcorte::server {

namespace {

const QString upperCaseAndDigits = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
// Stays below upperCaseAndDigits, because objects at namespace scope in one file are initialised
// in the order they are defined.
const QString lettersAndDigits = upperCaseAndDigits + QStringLiteral("abcdefghijklmnopqrstuvwxyz");
constexpr int rolePasswordLength = 29;
constexpr int userPasswordLength = 24;
const QString defaultUserName = QStringLiteral("VORTA");

// The schema in the order it is built; the demo data follows.
const char* const schemaScripts[] = {
    "10_schemas.sql", "20_tables.sql", "30_session.sql", "40_routines.sql", "50_error_messages.sql", "60_settings.sql",
};
const char* const demoDataScript = "demo_data.sql";
const char* const demoAccountingScript = "demo_accounting.sql";
const char* const demoAccountingRoutineScript = "demo_accounting_routine.sql";

// The demo's online accounting refuses any cut mix whose description starts
// with CONTABILIZAR, on insert and on update.
const char* const demoAccountingTriggers[] = {"INSERT", "UPDATE"};

// Files the engine keeps next to a database file: its journals, and the
// sequences' own file with its journals.
const char* const companionSuffixes[] = {"-wal", "-shm", "-journal", "-seq", "-seq-wal", "-seq-shm", "-seq-journal"};

QString configuredOrGenerated(const QString& key, const std::function<QString()>& generate)
{
    // An empty value counts as missing. The generated one is stored at once, so the next call
    // returns the same value instead of making another.
    QString value = vdb::configParameterValue(key);
    if (value.isEmpty()) {
        value = generate();
        vdb::setConfigValue(key, value);
    }
    return value;
}

void createDemoAccounting(vdb::Connection& connection)
{
    runSqlScript(connection, serverScript(QLatin1String(demoAccountingScript)));
    runSqlScript(connection, serverScript(QLatin1String(demoAccountingRoutineScript)));
    // arg fills both %1 markers, giving TG_MIX_CORTE_CONTABIL_INSERT with BEFORE INSERT, for
    // example. The % after CONTABILIZAR has no digit behind it and so stays as the LIKE wildcard.
    // UPPER makes lower-case descriptions match too.
    for (const char* event : demoAccountingTriggers)
        connection.execute(
            QStringLiteral("CREATE TRIGGER VORTA_PCP.TG_MIX_CORTE_CONTABIL_%1 BEFORE %1 ON VORTA_PCP.MIX_CORTE "
                           "FOR EACH ROW WHEN UPPER(NEW.DESCRICAO) LIKE 'CONTABILIZAR%' BEGIN "
                           "SELECT RAISE(ABORT, 'CTB_ONLINE: a contabilização on-line recusou o mix de cortes "
                           "(demonstração)'); END")
                .arg(QLatin1String(event)),
            {});
}

void createSecurity(vdb::Connection& connection, const Credentials& credentials)
{
    storeSaltedHash(connection, QStringLiteral("\"VDB$ROLE\""), roleName, credentials.rolePassword);
    storeSaltedHash(connection, QStringLiteral("\"VDB$USER\""), credentials.userName, credentials.password);
}

// Scripts and demo rows share one transaction; the sequences and the security rows follow after
// its commit. A failure in those last steps is therefore not undone here but by createDatabase,
// which deletes the files.
void buildDatabase(vdb::Connection& connection, Content content, const Credentials& credentials)
{
    connection.startTransaction();
    for (const char* script : schemaScripts) runSqlScript(connection, serverScript(QLatin1String(script)));
    if (content == Content::DemoData) {
        runSqlScript(connection, serverScript(QLatin1String(demoDataScript)));
        storeDemoLogo(connection);
        createDemoAccounting(connection);
    }
    connection.commit();
    // Has to follow the demo data, since each start value is taken from the highest key present.
    createSequences(connection);
    // Last: once the database has a user, opening it asks for the password.
    createSecurity(connection, credentials);
}

// --- listing ---------------------------------------------------------------

QString text(const vdb::Variant& v)
{
    return v.toString();
}

QString logoSummary(const vdb::Variant& logo)
{
    if (logo.isNull()) return QStringLiteral("sem logotipo");
    // fromData recognises the format from the bytes themselves, so a stored bitmap needs no format
    // name. Bytes it cannot read give a null image, which is reported apart from a NULL column.
    const QImage image = QImage::fromData(logo.toBytes());
    if (image.isNull()) return QStringLiteral("logotipo ilegível");
    return QStringLiteral("logotipo %1 x %2").arg(image.width()).arg(image.height());
}

void listCompanies(vdb::Connection& c, QStringList& out)
{
    const auto rows = readRows(c, QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO "
                                                 "FROM VORTA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"));
    out << QStringLiteral("Empresas (%1)").arg(rows.size());
    for (const Row& r : rows)
        out << QStringLiteral("  %1  %2  [%3]").arg(text(r[0]), text(r[1]), logoSummary(r[2]));
}

void listProducts(vdb::Connection& c, QStringList& out)
{
    const auto rows = readRows(c, QStringLiteral("SELECT CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO "
                                                 "FROM VORTA_VEN.PRODUTO ORDER BY CODIGO_PRODUTO"));
    out << QStringLiteral("Produtos (%1)").arg(rows.size());
    // leftJustified pads short texts but does not cut long ones: a code of 8 characters keeps all
    // 8 and shifts the rest of its line.
    for (const Row& r : rows)
        out << QStringLiteral("  %1  %2  %3").arg(text(r[0]).leftJustified(6), text(r[1]).leftJustified(24), text(r[2]));
}

void listPalletModels(vdb::Connection& c, QStringList& out)
{
    // A TIPO other than P or M, NULL included, shows as "-"; an ATIVO other than 1, NULL included,
    // shows as "inativo".
    const auto rows = readRows(c, QStringLiteral(
        "SELECT ID_MODELO_PALLET, DESCRICAO, DECODE(TIPO, 'P', 'Produto', 'M', 'Misto', '-'), "
        "DECODE(ATIVO, 1, 'ativo', 'inativo') FROM VORTA_PCP.MODELO_PALLET ORDER BY ID_MODELO_PALLET"));
    out << QStringLiteral("Modelos de pallet (%1)").arg(rows.size());
    for (const Row& r : rows)
        out << QStringLiteral("  %1  %2  %3  %4").arg(text(r[0]).leftJustified(3), text(r[1]).leftJustified(26),
                                                       text(r[2]).leftJustified(8), text(r[3]));
}

void listMixLines(vdb::Connection& c, const vdb::Variant& mix, QStringList& out)
{
    const vdb::ParamList byMix{{QStringLiteral("MIX"), mix}};
    const auto origins = readRows(c, QStringLiteral(
        "SELECT P.CODIGO_PRODUTO, P.DESCRICAO FROM VORTA_PCP.MIX_CORTE_ORIGEM M, VORTA_VEN.PRODUTO P "
        "WHERE P.SEQUENCIAL_PRODUTO = M.SEQUENCIAL_PRODUTO AND M.ID_MIX_CORTE = :MIX ORDER BY P.CODIGO_PRODUTO"), byMix);
    for (const Row& r : origins)
        out << QStringLiteral("     origem    %1  %2").arg(text(r[0]).leftJustified(6), text(r[1]));

    // The (+) marks an outer join: a derived line without a pallet model stays in the list and
    // shows "-" as its model. A NULL REUTILIZA_ETIQUETA counts as 0 and reads "Imprimir"; a number
    // other than 0, 1 or 2 gives NULL.
    const auto derived = readRows(c, QStringLiteral(
        "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, M.PERCENTUAL_PESO_ENTRADA, "
        "DECODE(NVL(M.PALETIZAR, 0), 1, 'sim', 'não'), NVL(MP.DESCRICAO, '-'), "
        "DECODE(NVL(M.REUTILIZA_ETIQUETA, 0), 1, 'Reutilizar', 0, 'Imprimir', 2, 'Não Imprimir') "
        "FROM VORTA_PCP.MIX_CORTE_DERIVADO M, VORTA_VEN.PRODUTO P, VORTA_PCP.MODELO_PALLET MP "
        "WHERE MP.ID_MODELO_PALLET(+) = M.ID_MODELO_PALLET AND P.SEQUENCIAL_PRODUTO = M.SEQUENCIAL_PRODUTO "
        "AND M.ID_MIX_CORTE = :MIX ORDER BY P.CODIGO_PRODUTO"), byMix);
    for (const Row& r : derived) {
        const QString percentage = r[2].isNull() ? QStringLiteral("-") : text(r[2]) + u'%';
        // One arg call with all six texts fills the markers in a single pass, so a "%1" inside a
        // description is not taken for a marker. The percentage is aligned right in 7 places:
        // "12.5%" gets two spaces in front.
        out << QStringLiteral("     derivado  %1  %2  %3  paletizar: %4  modelo: %5  etiqueta: %6")
                   .arg(text(r[0]).leftJustified(6), text(r[1]).leftJustified(20), percentage.rightJustified(7),
                        text(r[3]), text(r[4]), text(r[5]));
    }
}

void listMixes(vdb::Connection& c, QStringList& out)
{
    // DECODE without a default gives NULL for an unknown FORMA_PESAGEM, and the NVL around it
    // turns that into "-".
    const auto mixes = readRows(c, QStringLiteral(
        "SELECT ID_MIX_CORTE, DESCRICAO, NVL(DECODE(FORMA_PESAGEM, 'B', 'Balança', 'V', 'Virtual na Saída', "
        "'T', 'Totalmente Virtual'), '-') FROM VORTA_PCP.MIX_CORTE ORDER BY ID_MIX_CORTE"));
    out << QStringLiteral("Mixes de corte (%1)").arg(mixes.size());
    for (const Row& r : mixes) {
        out << QStringLiteral("  %1  %2  (%3)").arg(text(r[0]), text(r[1]), text(r[2]));
        // The key goes on as the Variant that was read, ready to be bound as :MIX in both line
        // queries.
        listMixLines(c, r[0], out);
    }
}

} // namespace

QString randomPassword(int length, const QString& alphabet)
{
    QString password;
    password.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    // bounded(n) draws from 0 to n - 1, so 36 characters give the indexes 0 to 35. The alphabet
    // must hold at least one character, and one listed twice would be drawn twice as often.
    for (int i = 0; i < length; ++i) password += alphabet.at(int(random->bounded(quint32(alphabet.size()))));
    return password;
}

// Each value is settled on its own: a configured user name is kept while a missing password is
// generated. Only the user name falls back to a fixed text. Creating a database calls this before
// the build, so the stored hashes match what later connections read from the configuration.
Credentials ensureCredentials()
{
    Credentials c;
    c.userName = configuredOrGenerated(QStringLiteral("USER_NAME"), [] { return defaultUserName; });
    c.password = configuredOrGenerated(QStringLiteral("PASSWORD"),
                                       [] { return randomPassword(userPasswordLength, lettersAndDigits); });
    c.rolePassword = configuredOrGenerated(QStringLiteral("ROLE_PASSWORD"),
                                           [] { return randomPassword(rolePasswordLength, upperCaseAndDigits); });
    return c;
}

// Only reads the configuration and generates nothing, so ensureCredentials must have run before if
// values may be missing. The role password is not among the parameters.
QStringList connectionParams(const QString& path)
{
    return {QStringLiteral("SERVER NAME=") + path,
            QStringLiteral("USER NAME=") + vdb::configParameterValue(QStringLiteral("USER_NAME")),
            QStringLiteral("PASSWORD=") + vdb::configParameterValue(QStringLiteral("PASSWORD"))};
}

QString defaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/mixcorte");
    // mkpath also creates missing parent folders and accepts a folder that is already there.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/demo.db");
}

QString databaseToUse(const QString& requested)
{
    QString path = requested;
    if (path.isEmpty()) path = vdb::configParameterValue(QStringLiteral("SERVER_NAME"));
    if (path.isEmpty()) path = defaultDatabasePath();
    // A relative path is resolved against the current working directory, so the result still names
    // the same file if that directory changes later. A server text is no path and would be spoilt
    // by this.
    return vdb::isServerConnectionText(path) ? path : QFileInfo(path).absoluteFilePath();
}

void configureDatabase(const QString& path)
{
    if (!vdb::configParameterValue(QStringLiteral("SERVER_NAME")).isEmpty()) return;
    vdb::setConfigValue(QStringLiteral("SERVER_NAME"),
                        vdb::isServerConnectionText(path) ? withoutLogon(path) : QFileInfo(path).absoluteFilePath());
}

// Removing a file that does not exist does nothing, so this also serves after a build that stopped
// early. Suffixes are added to the whole name: demo.db has demo.db-wal beside it. The journals
// must go too, since SQLite could otherwise apply an old one to a new file of the same name.
void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    for (const char* suffix : companionSuffixes) QFile::remove(path + QLatin1String(suffix));
}

void createDatabase(const QString& path, Content content, bool replaceExisting)
{
    if (vdb::isServerConnectionText(path)) {
        // This path needs no file clean-up: createServerDatabase rolls its transaction back on
        // failure, and the exception skips configureDatabase.
        createServerDatabase(path, content, replaceExisting, ensureCredentials());
        configureDatabase(path);
        return;
    }
    if (QFileInfo::exists(path)) {
        if (!replaceExisting)
            throw vdb::Exception(QStringLiteral("O banco de dados já existe: ") + path);
        // The old file is deleted before the build starts, so a failed replacement does not bring
        // it back.
        removeDatabaseFiles(path);
    }
    const Credentials credentials = ensureCredentials();
    try {
        // Opened without user or password, as the new file has no user until buildDatabase stores
        // one in its last step.
        auto connection = vdb::openConnection(QStringLiteral("SQLITE"), {QStringLiteral("SERVER NAME=") + path});
        buildDatabase(*connection, content, credentials);
    } catch (...) {
        // The local connection pointer has already been destroyed when the handler runs, so the
        // files are removed after this function has let go of the connection.
        removeDatabaseFiles(path);
        throw;
    }
    // Reached only after a complete build, so a failed one does not become the configured
    // database.
    configureDatabase(path);
}

QString describeDatabase(vdb::Connection& connection)
{
    QStringList out;
    listCompanies(connection, out);
    listProducts(connection, out);
    listPalletModels(connection, out);
    listMixes(connection, out);
    return out.join(u'\n') + u'\n';
}

} // namespace mixcorte::server
