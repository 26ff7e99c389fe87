// The role VORTA_USER and the per-session state on a PostgreSQL server
// (MIXCORTE_ENGINE=postgresql): a login reads nothing of the module until
// the role is enabled with its password, and what one session keeps no
// other session sees. The embedded engine has no rights to guard, so these
// run on the server only.

#include "ScratchDatabase.h"

#include "Config.h"
#include "Driver.h"
#include "QuerySupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using mixcorte::server::ScratchDatabase;
using vdb::Variant;

Variant valueIn(vdb::Connection& session, const QString& sql)
{
    auto cursor = session.open(sql, {});
    return cursor->next() ? cursor->value(0) : Variant();
}

QString errorIn(vdb::Connection& session, const QString& sql)
{
    return databaseErrorOf([&] {
        if (sql.startsWith(QLatin1String("SELECT")))
            valueIn(session, sql);
        else
            session.execute(sql, {});
    });
}

QString enableRole(const QString& password)
{
    return QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + password;
}

const QString insufficientPrivileges = QStringLiteral("ORA-01031: insufficient privileges");

class ServerRoles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ScratchDatabase::onServer()) GTEST_SKIP() << "roles are guarded on a database server only";
        db = std::make_unique<ScratchDatabase>();
    }

    // A connection of the module's login user that has not enabled the role.
    std::unique_ptr<vdb::Connection> login() const
    {
        return vdb::openConnection(QStringLiteral("ORACLE"), db->params());
    }

    std::unique_ptr<ScratchDatabase> db;
};

// Every kind of object the module uses, read, written, drawn or called.
const char* const moduleStatements[] = {
    "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE",
    "SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO",
    "SELECT COUNT(*) FROM VORTA_VEN.PRODUTO",
    "SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA",
    "SELECT COUNT(*) FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO",
    "SELECT COUNT(*) FROM VORTA.MENSAGEM_ERRO",
    "SELECT COUNT(*) FROM VORTA.VORTA_SESSION",
    "SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL",
    "SELECT VORTA_PCP.SQ_MIX_CORTE.NEXTVAL FROM DUAL",
    "DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 1",
    "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;",
    "SELECT COUNT(*) FROM VORTA_SEGURANCA.PAPEL",
};

TEST_F(ServerRoles, ALoginWithoutTheRoleReadsNothingOfTheModuleAndIsToldSoInOraclesWords)
{
    auto session = login();
    for (const char* sql : moduleStatements)
        EXPECT_TRUE(errorIn(*session, QString::fromUtf8(sql)).startsWith(insufficientPrivileges)) << sql;
}

TEST_F(ServerRoles, AWrongRolePasswordIsRefusedAsOnTheEmbeddedEngineAndGrantsNothing)
{
    auto session = login();
    const QString wrong = vdb::configRolePassword().toLower();
    const QString error = errorIn(*session, enableRole(wrong));

    EXPECT_EQ(error, QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    EXPECT_TRUE(errorIn(*session, QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).startsWith(insufficientPrivileges));
    EXPECT_TRUE(errorIn(*session, QStringLiteral("SET ROLE VORTA_USER")).startsWith(insufficientPrivileges));
}

TEST_F(ServerRoles, TheRolePasswordTravelsOutsideTheStatementsText)
{
    auto session = login();
    const QString password = vdb::configRolePassword();
    EXPECT_FALSE(session->translate(enableRole(password)).contains(password));
    EXPECT_FALSE(errorIn(*session, enableRole(password + u'X')).contains(password));
}

TEST_F(ServerRoles, TheEnabledRoleBelongsToItsSessionAlone)
{
    auto enabled = login();
    auto other = login();
    enabled->execute(enableRole(vdb::configRolePassword()), {});

    EXPECT_EQ(valueIn(*enabled, QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")), Variant(3.0));
    EXPECT_TRUE(errorIn(*other, QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).startsWith(insufficientPrivileges));
    // Nor is the login left a member of the role, which would let it take the role on without the password.
    EXPECT_TRUE(errorIn(*other, QStringLiteral("SET ROLE VORTA_USER")).startsWith(insufficientPrivileges));
}

TEST_F(ServerRoles, WithTheRoleTheStoredPasswordsAndTheRowsBehindTheSessionViewsStayOutOfReach)
{
    auto session = db->openSession();
    for (const char* sql : {"SELECT COUNT(*) FROM VORTA_SEGURANCA.PAPEL", "SELECT COUNT(*) FROM VORTA_SESSAO.VORTA$VORTA_SESSION",
                            "SELECT COUNT(*) FROM VORTA_SESSAO.VORTA$PKG_VORTA_ESTADO"})
        EXPECT_TRUE(errorIn(*session, QString::fromUtf8(sql)).startsWith(insufficientPrivileges)) << sql;
}

// The rows of ended sessions, which no session sees, are deleted when a
// session enables the role, unless they were deleted less than ten minutes
// before: most sessions' starts are spared the work.
TEST_F(ServerRoles, RowsOfEndedSessionsGoWhenTheLastClearingIsTenMinutesOld)
{
    // The server's own login, which made the database, on the scratch database.
    const QString server = qEnvironmentVariable("MIXCORTE_PG");
    const auto part = [&](const char* key) {
        return QRegularExpression(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(QLatin1String(key))).match(server).captured(1);
    };
    auto owner = vdb::openConnection(QStringLiteral("POSTGRESQL"),
        {QStringLiteral("SERVER NAME=") + db->path(), QStringLiteral("USER NAME=") + part("user"),
         QStringLiteral("PASSWORD=") + part("password")});
    const QString endedRows = QStringLiteral("SELECT COUNT(*) FROM VORTA_SESSAO.VORTA$PKG_VORTA_ESTADO WHERE SESSAO = '1@1'");
    struct Case {
        const char* lastClearing;
        double rowsLeft;
    };
    for (const Case c : {Case{"2000-01-01", 0}, Case{"2999-01-01", 1}}) {
        SCOPED_TRACE(c.lastClearing);
        owner->execute(QStringLiteral("INSERT INTO VORTA_SESSAO.VORTA$PKG_VORTA_ESTADO (NAME, N_VALUE, SESSAO) "
                                      "VALUES ('EMPRESA', 9, '1@1')"), {});
        owner->execute(QStringLiteral("UPDATE VORTA_SEGURANCA.LIMPEZA SET FEITA = TO_DATE('%1', 'YYYY-MM-DD')")
                           .arg(QLatin1String(c.lastClearing)), {});
        login()->execute(enableRole(vdb::configRolePassword()), {});
        EXPECT_EQ(valueIn(*owner, endedRows), Variant(c.rowsLeft));
        owner->execute(QStringLiteral("DELETE FROM VORTA_SESSAO.VORTA$PKG_VORTA_ESTADO WHERE SESSAO = '1@1'"), {});
    }
}

// A connection that the server ended is made again by the next statement,
// which finds the role enabled as before.
TEST_F(ServerRoles, AConnectionMadeAgainHasItsRoleAgain)
{
    auto session = login();
    session->execute(enableRole(vdb::configRolePassword()), {});
    const Variant backend = valueIn(*session, QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
    // The login may end its own sessions.
    login()->open(QStringLiteral("SELECT pg_terminate_backend(:pid) FROM DUAL"), {{QStringLiteral("pid"), backend}})->next();

    EXPECT_TRUE(errorIn(*session, QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).startsWith(QLatin1String("ORA-03113")));
    EXPECT_EQ(valueIn(*session, QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")), Variant(3.0));
    EXPECT_NE(valueIn(*session, QStringLiteral("SELECT pg_backend_pid() FROM DUAL")), backend);
}

// A session's key is its own: one that claims another live session's key
// gets a key of its own instead, and sees none of the other's state.
TEST_F(ServerRoles, ASessionCannotTakeAnotherSessionsState)
{
    auto owner = db->openSession();
    auto intruder = db->openSession();
    owner->execute(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(5); END;"), {});
    const Variant ownerKey = valueIn(*owner, QStringLiteral("SELECT current_setting('vorta_sessao.chave') FROM DUAL"));
    ASSERT_FALSE(ownerKey.toString().isEmpty());

    intruder->open(QStringLiteral("SELECT set_config('vorta_sessao.chave', :k, false) FROM DUAL"),
                   {{QStringLiteral("k"), ownerKey}})->next();

    EXPECT_TRUE(valueIn(*intruder, QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL")).isNull());
    EXPECT_EQ(valueIn(*owner, QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL")), Variant(5.0));
}

} // namespace
