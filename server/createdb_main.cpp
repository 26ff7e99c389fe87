// mixcorte-createdb: creates a fresh host database (with demo data unless
// --schema-only) and, with --print, lists what it holds. Passwords come from
// the configuration; missing ones are generated and stored there, never shown.

#include "DemoDatabase.h"
#include "PostgresDatabase.h"

#include "Config.h"
#include "Driver.h"
#include "Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace mixcorte::server;

// What the command line asked for. An empty `database` means that the option was not given, and
// databaseToUse then settles the target.
struct Options {
    QString database;
    bool schemaOnly = false;
    bool force = false;
    bool print = false;
};

// Turns the arguments into Options. The returned list is matched to the fields by position, so the
// order of the fields and of the values must stay the same.
Options parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria o banco de dados do módulo de mix de corte com dados de demonstração."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Arquivo do banco, ou servidor PostgreSQL (postgresql://... ou "
                                                     "\"host=... dbname=...\", com um usuário que cria papéis) "
                                                     "(padrão: SERVER_NAME da configuração, "
                                                     "senão ~/.local/share/mixcorte/demo.db)."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption schemaOnly(QStringLiteral("schema-only"),
                                        QStringLiteral("Cria só a estrutura, sem dados de demonstração."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Substitui um banco existente."));
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Lista o conteúdo do banco (de um banco existente, sem --force)."));
    parser.addOptions({database, schemaOnly, force, print});
    // Ends the program itself on --help or an unknown option, so the code after it sees only
    // arguments that parsed.
    parser.process(app);
    return {parser.value(database), parser.isSet(schemaOnly), parser.isSet(force), parser.isSet(print)};
}

// Listed as the module's user sees it: on a server, once the role is enabled.
void printContent(const QString& path, QTextStream& out)
{
    // The kind of target decides the driver name, the parameters and whether the role is enabled.
    // The administrator's logon is taken out of a server text first, so that the listing shows
    // what the module's user can read.
    const bool onServer = vdb::isServerConnectionText(path);
    auto connection = vdb::openConnection(onServer ? QStringLiteral("ORACLE") : QStringLiteral("SQLITE"),
                                          connectionParams(onServer ? withoutLogon(path) : path));
    if (onServer)
        connection->execute(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + vdb::configRolePassword(), {});
    out << describeDatabase(*connection);
}

// Creates the database, lists it, or both. With --print alone an existing database is only listed
// and a missing one is created first; --print with --force replaces it and then lists the new one.
int run(const Options& options, QTextStream& out)
{
    const QString path = databaseToUse(options.database);
    const bool onServer = vdb::isServerConnectionText(path);
    // For a server, existing means that the module's schemas are there, not merely that the
    // database can be reached; for a file, its presence is enough.
    const bool exists = onServer ? serverHoldsModule(path) : QFileInfo::exists(path);
    const bool listExisting = options.print && !options.force && exists;
    if (!listExisting) {
        createDatabase(path, options.schemaOnly ? Content::SchemaOnly : Content::DemoData, options.force);
        // The server text may carry a password, so it is printed without its logon.
        out << QStringLiteral("Banco de dados criado: %1\n").arg(onServer ? withoutLogon(path) : path);
    }
    if (options.print) printContent(path, out);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mixcorte-createdb"));
    const Options options = parseOptions(app);
    QTextStream out(stdout);
    try {
        return run(options, out);
    } catch (const vdb::Exception& e) {
        // Sends out what was already reported, such as the line about the created database, before
        // the error text when the listing fails afterwards.
        out.flush();
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        QTextStream(stderr) << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}
