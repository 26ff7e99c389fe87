/*
 * Builds the module's database on a PostgreSQL server, partly from the scripts shared with the
 * file database and partly from native ones. createServerDatabase checks for an existing module,
 * then drops, builds and commits in one transaction, so a failure leaves the server's earlier
 * content in place. Per-session tables become views over shared tables filtered by a session key.
 * withoutLogon strips user and password from a server text before it is shown or stored.
 */
#include "PostgresDatabase.h"

#include "DatabaseContent.h"
#include "Driver.h"
#include "Errors.h"
#include "SqlLexer.h"
#include "SqlScript.h"

#include <QRegularExpression>

namespace mixcorte::server {

namespace {

// The schemas a rebuild drops. One that the scripts create but this list lacks would survive the
// drop and collide with the new build.
const char* const moduleSchemas[] = {
    "VORTA", "VORTA_FIS", "VORTA_VEN", "VORTA_PCP", "VORTA$PKG_VORTA", "VORTA$PKG_ERRO",
    "VORTA_FIS$PKG_INCONSISTENCIA_CONTABIL", "VORTA_ACESSO", "VORTA_SESSAO", "VORTA_SEGURANCA",
    "VDB_ORACLE",
};

QString nativeScript(const char* name)
{
    return serverScript(QStringLiteral("postgresql/") + QLatin1String(name));
}

// The number columns' type checks: CONSTRAINT CK_..._NUMERO CHECK (typeof(...) IN (...)).
QString withoutTypeChecks(QString script)
{
    // PostgreSQL has no typeof function, so these checks cannot run there. The comma in front is
    // part of the match, which keeps the column list valid: ", CONSTRAINT CK_X_NUMERO CHECK
    // (typeof(X) IN ('integer'))" vanishes as a whole.
    static const QRegularExpression typeCheck(QStringLiteral(
        ",\\s*CONSTRAINT\\s+CK_\\w+_NUMERO\\s+CHECK\\s*\\(\\s*typeof\\([^)]*\\)\\s*IN\\s*\\([^)]*\\)\\s*\\)"));
    return script.remove(typeCheck);
}

// The names of the columns of a column list ("NAME VARCHAR2(200), ...").
QStringList columnNames(const QString& columns)
{
    const vdb::SqlTokens t = vdb::tokenizeSql(columns);
    QStringList names;
    for (const vdb::TokenSpan column : vdb::splitAtCommas(t, {0, int(t.size())})) {
        // The first significant token of each part is the column name; a part without one, as
        // after a trailing comma, adds nothing.
        const std::vector<int> sig = vdb::significantIn(t, column);
        if (!sig.empty()) names << t[size_t(sig.front())].text;
    }
    return names;
}

// A per-session table of 30_session.sql: its rows in a table of
// VORTA_SESSAO, each marked with its session's key, seen through a view of
// the table's own name that shows and takes only the session's rows.
void createSessionTable(vdb::Connection& connection, const QString& name, const QString& columns)
{
    // VORTA_PCP.X becomes VORTA_SESSAO.VORTA_PCP$X; keeping the schema in the name separates
    // equally named tables of two schemas. QString(name) makes a copy because replace changes the
    // string it is called on.
    const QString rows = QStringLiteral("VORTA_SESSAO.") + QString(name).replace(u'.', u'$');
    connection.execute(QStringLiteral("CREATE TABLE %1 (%2, SESSAO VARCHAR2(60) DEFAULT VORTA_SESSAO.CHAVE() NOT NULL)")
                           .arg(rows, columns), {});
    connection.execute(QStringLiteral("CREATE INDEX %1_SESSAO ON %2 (SESSAO)").arg(QString(name).replace(u'.', u'$'), rows),
                       {});
    // The view leaves SESSAO out, so an insert through it takes the column's default, the current
    // session's key. The check option refuses rows the view would not show, and security_barrier
    // applies the session filter before conditions that could leak other rows.
    connection.execute(QStringLiteral("CREATE VIEW %1 WITH (security_barrier) AS SELECT %2 FROM %3 "
                                      "WHERE SESSAO = VORTA_SESSAO.CHAVE() WITH CHECK OPTION")
                           .arg(name, columnNames(columns).join(QStringLiteral(", ")), rows), {});
}

// 30_session.sql lists the per-session tables as rows of "VDB$TEMP_TABLE";
// here that is a table of the building transaction only.
void createSessionTables(vdb::Connection& connection)
{
    // Needs an open transaction: with ON COMMIT DROP the table would otherwise be gone before the
    // script could fill it.
    connection.execute(QStringLiteral("CREATE TEMPORARY TABLE \"VDB$TEMP_TABLE\" (NAME VARCHAR2(200), "
                                      "COLUMNS VARCHAR2(4000)) ON COMMIT DROP"), {});
    runSqlScript(connection, serverScript(QStringLiteral("30_session.sql")));
    for (const Row& table : readRows(connection, QStringLiteral("SELECT NAME, COLUMNS FROM \"VDB$TEMP_TABLE\" ORDER BY NAME")))
        createSessionTable(connection, table[0].toString(), table[1].toString());
}

// The login user, with its password; an existing one gets the password.
// The password travels as a parameter and reaches no statement's text.
void createLoginUser(vdb::Connection& connection, const Credentials& credentials)
{
    connection.executeNative(QStringLiteral(
        "CREATE FUNCTION pg_temp.vdb_login(nome text, senha text) RETURNS void LANGUAGE plpgsql AS $$\n"
        "BEGIN\n"
        "  IF lower(nome) = session_user THEN RETURN; END IF;\n"
        "  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(nome)) THEN\n"
        "    EXECUTE format('ALTER ROLE %I LOGIN NOINHERIT PASSWORD %L', lower(nome), senha);\n"
        "  ELSE\n"
        "    EXECUTE format('CREATE ROLE %I LOGIN NOINHERIT PASSWORD %L', lower(nome), senha);\n"
        "  END IF;\n"
        "END $$"));
    readRows(connection, QStringLiteral("SELECT pg_temp.vdb_login(:nome, :senha) FROM DUAL"),
             {{QStringLiteral("nome"), credentials.userName}, {QStringLiteral("senha"), credentials.password}});
}

bool holdsModuleSchemas(vdb::Connection& connection)
{
    // The catalogue holds unquoted names in lower case, hence 'vorta_pcp'. This one schema stands
    // for the whole module.
    return readRows(connection, QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname = 'vorta_pcp'"))
               .front().front().toInt() > 0;
}

void dropModuleSchemas(vdb::Connection& connection)
{
    QStringList drops;
    for (const char* schema : moduleSchemas)
        drops << QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(QLatin1String(schema));
    connection.executeNative(drops.join(u'\n'));
}

void buildObjects(vdb::Connection& connection, Content content, const Credentials& credentials)
{
    connection.executeNative(nativeScript("01_access.sql"));
    connection.executeNative(nativeScript("05_oracle_dates.sql"));
    runSqlScript(connection, serverScript(QStringLiteral("10_schemas.sql")));
    runSqlScript(connection, withoutTypeChecks(serverScript(QStringLiteral("20_tables.sql"))));
    connection.executeNative(nativeScript("25_search.sql"));
    createSessionTables(connection);
    connection.executeNative(nativeScript("40_routines.sql"));
    runSqlScript(connection, serverScript(QStringLiteral("50_error_messages.sql")));
    if (content == Content::DemoData) {
        runSqlScript(connection, serverScript(QStringLiteral("demo_data.sql")));
        storeDemoLogo(connection);
        runSqlScript(connection, serverScript(QStringLiteral("demo_accounting.sql")));
        connection.executeNative(nativeScript("demo_accounting.sql"));
    }
    // After the demo rows, whose highest keys set the start values, and before the grants, since
    // rights can only be given on objects that exist.
    createSequences(connection);
    connection.executeNative(nativeScript("90_grants.sql"));
    storeSaltedHash(connection, QStringLiteral("VORTA_SEGURANCA.PAPEL"), roleName, credentials.rolePassword);
    createLoginUser(connection, credentials);
}

} // namespace

QString withoutLogon(const QString& server)
{
    static const QRegularExpression keyword(QStringLiteral("(^|\\s)(user|password)\\s*=\\s*('([^'\\\\]|\\\\.)*'|\\S+)"));
    static const QRegularExpression uriLogon(QStringLiteral("^(postgres(ql)?://)[^@/]*@"));
    static const QRegularExpression uriParameter(QStringLiteral("([?&])(user|password)=[^&]*&?"));
    QString out = server;
    out.replace(uriLogon, QStringLiteral("\\1")).remove(keyword);
    // One at a time: each takes the separator after it, which the next one needs.
    for (QString before; before != out;) {
        before = out;
        out.replace(uriParameter, QStringLiteral("\\1"));
    }
    // Removing the last parameter leaves its separator behind, as in "h/d?" or "h/d?x=1&".
    if (out.endsWith(u'?') || out.endsWith(u'&')) out.chop(1);
    return out.simplified();
}

bool serverHoldsModule(const QString& server)
{
    auto connection = vdb::openConnection(QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + server});
    return holdsModuleSchemas(*connection);
}

void createServerDatabase(const QString& server, Content content, bool replaceExisting, const Credentials& credentials)
{
    auto opened = vdb::openConnection(QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + server});
    vdb::Connection& connection = *opened;
    if (holdsModuleSchemas(connection)) {
        if (!replaceExisting)
            throw vdb::Exception(QStringLiteral("O banco de dados já existe: ") + withoutLogon(server));
    }
    connection.startTransaction();
    try {
        // Runs even when the check above found no module, which clears other listed schemas that
        // may remain. Inside the transaction, a rollback brings the dropped schemas back.
        if (replaceExisting) dropModuleSchemas(connection);
        buildObjects(connection, content, credentials);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

} // namespace mixcorte::server
