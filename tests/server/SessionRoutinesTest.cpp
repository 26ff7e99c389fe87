// The server routines and session statements the module relies on: the
// connection set-up, company and permission state, the message lookup, the
// accounting inconsistencies, the session table, the role and user checks,
// the sequences and the server clock.

#include "ScratchDatabase.h"

#include "Config.h"
#include "Driver.h"
#include "FormatSettings.h"
#include "QuerySupport.h"
#include "TDatabase.h"
#include "TUpdateSQL.h"
#include "SqlScript.h"
#include "mixcorte/MixCorteModel.h"

#include <QDateTime>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

using namespace testsupport;
using mixcorte::server::Content;
using mixcorte::server::ScratchDatabase;
using vdb::Variant;

// A value read through another session's connection.
Variant valueIn(vdb::Connection& session, const QString& sql)
{
    auto cursor = session.open(sql, {});
    return cursor->next() ? cursor->value(0) : Variant();
}

QString rolePassword()
{
    return vdb::configValue(QStringLiteral("ROLE_PASSWORD"));
}

class SessionRoutines : public ::testing::Test {
protected:
    ScratchDatabase db;
};

// --- connection set-up --------------------------------------------------------

TEST_F(SessionRoutines, AfterConnectStatementsSetRoleLanguageAndCompany)
{
    execSql({QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + rolePassword()});
    execSql({QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;")});
    execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")}, {{"empresa", 7.0}});

    EXPECT_EQ(selectValue("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"), Variant(7.0));
    EXPECT_EQ(selectValue("SELECT C_VALUE FROM VORTA.PKG_VORTA_ESTADO WHERE NAME = 'NLS_DATE_FORMAT'"),
              Variant("DD/MM/YYYY"));
}

struct RoleCase {
    const char* name;
    std::function<QString()> password;
    bool accepted;
};

void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class RolePassword : public SessionRoutines, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(RolePassword, EnablingTheRoleChecksItsPassword)
{
    const QString error = databaseErrorOf(
        [] { execSql({QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + GetParam().password()}); });
    EXPECT_EQ(error.isEmpty(), GetParam().accepted) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RolePassword,
    ::testing::Values(RoleCase{"configured_password", [] { return rolePassword(); }, true},
                      RoleCase{"lower_case_password", [] { return rolePassword().toLower(); }, false},
                      RoleCase{"one_character_short", [] { return rolePassword().chopped(1); }, false},
                      RoleCase{"other_password", [] { return QStringLiteral("ERRADA123"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoginCase {
    const char* name;
    std::function<QString()> user;
    std::function<QString()> password;
    bool accepted;
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class UserLogin : public SessionRoutines, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(UserLogin, OpeningTheDatabaseChecksUserAndPassword)
{
    const QStringList params = {QStringLiteral("SERVER NAME=") + db.path(),
                                QStringLiteral("USER NAME=") + GetParam().user(),
                                QStringLiteral("PASSWORD=") + GetParam().password()};
    const QString error = databaseErrorOf([&] { vdb::openConnection(QStringLiteral("ORACLE"), params); });
    EXPECT_EQ(error.isEmpty(), GetParam().accepted) << error.toStdString();
}

const auto configuredUser = [] { return vdb::configValue(QStringLiteral("USER_NAME")); };
const auto configuredPassword = [] { return vdb::configValue(QStringLiteral("PASSWORD")); };

INSTANTIATE_TEST_SUITE_P(
    Cases, UserLogin,
    ::testing::Values(LoginCase{"configured", configuredUser, configuredPassword, true},
                      LoginCase{"user_in_lower_case", [] { return configuredUser().toLower(); }, configuredPassword, true},
                      LoginCase{"wrong_password", configuredUser, [] { return QStringLiteral("x"); }, false},
                      LoginCase{"unknown_user", [] { return QStringLiteral("NINGUEM"); }, configuredPassword, false},
                      LoginCase{"no_credentials", [] { return QString(); }, [] { return QString(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- company and permissions --------------------------------------------------

TEST_F(SessionRoutines, CurrentCompanyBelongsToTheSessionThatSetIt)
{
    auto other = db.openSession();
    EXPECT_TRUE(selectValue("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual").isNull());

    execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")}, {{"empresa", 3.0}});
    execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")}, {{"empresa", 1.0}});

    EXPECT_EQ(selectValue("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"), Variant(1.0));
    EXPECT_TRUE(valueIn(*other, QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL")).isNull());
}

struct PermissionCase {
    const char* name;
    bool set;                    // whether SET_PERMISSOES runs at all
    Variant insert, update, remove;
    double noInsert, noUpdate, noDelete;   // as the screens' statement reads them
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class Permissions : public SessionRoutines, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(Permissions, ScreensReadTheSessionFlagsWithNullAsZero)
{
    const PermissionCase& c = GetParam();
    if (c.set)
        execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(:i, :u, :d); END;")},
                {{"i", c.insert}, {"u", c.update}, {"d", c.remove}});

    auto query = openQuery({QStringLiteral(
        "SELECT NVL(vorta.pkg_vorta.get_NO_INSERT,0) NO_INSERT, NVL(vorta.pkg_vorta.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(vorta.pkg_vorta.get_NO_DELETE,0) NO_DELETE from DUAL")});

    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"NO_INSERT", vdb::TFieldType::ftFloat},
                                                           {"NO_UPDATE", vdb::TFieldType::ftFloat},
                                                           {"NO_DELETE", vdb::TFieldType::ftFloat}}));
    EXPECT_EQ(rowsOf(*query), (std::vector<Row>{{c.noInsert, c.noUpdate, c.noDelete}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Permissions,
    ::testing::Values(PermissionCase{"never_set", false, {}, {}, {}, 0, 0, 0},
                      PermissionCase{"insert_refused", true, 1.0, 0.0, Variant(), 1, 0, 0},
                      PermissionCase{"update_and_delete_refused", true, Variant(), 1.0, 1.0, 0, 1, 1},
                      PermissionCase{"other_values_kept", true, 2.0, 0.0, 1.0, 2, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionRoutines, PermissionsSetLaterReplaceEarlierOnes)
{
    const QString set = QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(:i, :u, :d); END;");
    execSql({set}, {{"i", 1.0}, {"u", 1.0}, {"d", 1.0}});
    execSql({set}, {{"i", Variant()}, {"u", 0.0}, {"d", 1.0}});

    EXPECT_TRUE(selectValue("SELECT vorta.pkg_vorta.get_NO_INSERT FROM DUAL").isNull());
    EXPECT_EQ(selectValue("SELECT vorta.pkg_vorta.get_NO_UPDATE FROM DUAL"), Variant(0.0));
    EXPECT_EQ(selectValue("SELECT vorta.pkg_vorta.get_NO_DELETE FROM DUAL"), Variant(1.0));
}

// --- message lookup -----------------------------------------------------------

Variant userMessage(const Variant& raw)
{
    return selectValue("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", raw}});
}

struct RawErrorCase {
    const char* name;
    const char* statement;   // fails on the demo database
    const char* engineText;  // what the raw message carries
    const char* firstLine;   // of the user's message
    const char* serverText;  // the server's raw message is worded as Oracle's
    bool serverKeepsText = false; // Oracle's invalid number keeps its text (see OracleRulesTest)
};

void PrintTo(const RawErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorWording : public SessionRoutines, public ::testing::WithParamInterface<RawErrorCase> {};

TEST_P(ErrorWording, RawEngineErrorsReachTheUserInPortuguese)
{
    const RawErrorCase& c = GetParam();
    const bool onServer = ScratchDatabase::onServer();
    const QString raw = databaseErrorOf([&] { execSql({QString::fromUtf8(c.statement)}); });
    ASSERT_TRUE(raw.contains(QLatin1String(onServer ? c.serverText : c.engineText))) << raw.toStdString();

    auto query = openQuery({"select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual"}, {{"1", raw}});

    ASSERT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"MENSAGEM", vdb::TFieldType::ftString}}));
    const QString firstLine = onServer && c.serverKeepsText ? raw.section(u'\n', 0, 0) : QString::fromUtf8(c.firstLine);
    EXPECT_EQ(query->Fields(0)->AsString().section(u'\n', 0, 0), firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorWording,
    ::testing::Values(
        RawErrorCase{"duplicate_key", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES (1, 'OUTRA', 'B')",
                     "UNIQUE constraint failed", "Registro duplicado: já existe um registro com esta chave.", "ORA-00001"},
        RawErrorCase{"missing_parent", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 999, 1)",
                     "FOREIGN KEY constraint failed",
                     "Operação não permitida: o registro está relacionado a outros dados.", "ORA-02291"},
        RawErrorCase{"empty_required_text", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES (90, '', 'B')",
                     "NOT NULL constraint failed", "Campo obrigatório não informado.", "ORA-01400"},
        RawErrorCase{"text_in_number", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES ('X9', 'TESTE', 'B')",
                     "CHECK constraint failed", "Valor inválido: o campo aceita somente números.", "ORA-01722",
                     true},
        RawErrorCase{"text_past_the_column_width",
                     "UPDATE VORTA_PCP.MIX_CORTE SET DESCRICAO = RPAD('X', 101, 'X') WHERE ID_MIX_CORTE = 1",
                     "ORA-12899: value too large for column \"VORTA_PCP\".\"MIX_CORTE\".\"DESCRICAO\"",
                     "Texto maior que o permitido para o campo.", "ORA-12899: value too large for column"},
        RawErrorCase{"number_past_the_column_precision",
                     "UPDATE VORTA_PCP.MIX_CORTE_DERIVADO SET PERCENTUAL_PESO_ENTRADA = 100000", "ORA-01438",
                     "Valor maior que o permitido para o campo.", "ORA-01438"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks are worded by their constraint: the type checks of number columns
// (CK_..._NUMERO) as such; any other check keeps the engine's text until it
// gets a wording of its own, never the number wording.
TEST_F(SessionRoutines, ACheckThatIsNoTypeCheckKeepsTheEnginesText)
{
    execSql({"CREATE TABLE VORTA_PCP.TESTE_VALORES (TIPO VARCHAR2(1), "
             "CONSTRAINT CK_TESTE_VALORES_TIPO CHECK (TIPO IN ('P', 'M')))"});
    const QString raw = databaseErrorOf([] { execSql({"INSERT INTO VORTA_PCP.TESTE_VALORES VALUES ('X')"}); });
    // The server words the refusal as Oracle's ORA-02290.
    const char* checkText = ScratchDatabase::onServer() ? "ORA-02290" : "CHECK constraint failed";
    ASSERT_TRUE(raw.contains(QLatin1String(checkText))) << raw.toStdString();

    EXPECT_EQ(userMessage(raw), Variant(raw));
    for (const char* other : {"CHECK constraint failed: KIND IN ('FUNCTION','PROCEDURE')",
                              "CHECK constraint failed: CK_MIX_CORTE_NUMERO_LISTA"})
        EXPECT_EQ(userMessage(QString::fromUtf8(other)), Variant(QString::fromUtf8(other))) << other;
}

// Every check of the schema is named, and a check is named as a type check
// exactly when it guards a number column's type: the message table relies on
// the names.
TEST(SchemaChecks, AreNamedAsTypeChecksExactlyWhenTheyAreOnes)
{
    const QString tables = mixcorte::server::serverScript(QStringLiteral("20_tables.sql"))
                               .remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    static const QRegularExpression anyCheck(QStringLiteral("\\bCHECK\\s*\\("));
    static const QRegularExpression namedCheck(QStringLiteral("CONSTRAINT\\s+(\\w+)\\s+CHECK\\s*\\(([^\\n]*)\\)"));
    int checks = 0;
    int typeChecks = 0;
    for (auto it = namedCheck.globalMatch(tables); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool namedAsTypeCheck = m.captured(1).startsWith(QStringLiteral("CK_")) && m.captured(1).endsWith(QStringLiteral("_NUMERO"));
        const bool typeCheck = m.captured(2).contains(QStringLiteral("typeof("));
        EXPECT_EQ(namedAsTypeCheck, typeCheck) << m.captured(1).toStdString() << ": " << m.captured(2).toStdString();
        ++checks;
        typeChecks += typeCheck;
    }
    EXPECT_EQ(checks, int(tables.count(anyCheck))) << "a check without a name";
    EXPECT_GT(typeChecks, 10);
}

TEST_F(SessionRoutines, LockTimeoutReachesTheUserInPortuguese)
{
    auto holder = db.openSession();
    holder->startTransaction();
    holder->execute(QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE SET DESCRICAO = 'EM USO' WHERE ID_MIX_CORTE = 1"), {});
    auto waiter = db.openSession({QStringLiteral("BUSY TIMEOUT=20")});

    const QString raw = databaseErrorOf([&] {
        waiter->execute(QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE SET DESCRICAO = 'OUTRO' WHERE ID_MIX_CORTE = 1"), {});
    });
    holder->rollback();

    // The server words the wait that ran out as Oracle's ORA-00054.
    const char* lockText = ScratchDatabase::onServer() ? "ORA-00054" : "is locked";
    ASSERT_TRUE(raw.contains(QLatin1String(lockText))) << raw.toStdString();
    EXPECT_TRUE(userMessage(raw).toString().startsWith(QStringLiteral("O registro está bloqueado por outro usuário")));
}

// The data engine's own refusal of a modify or delete that found no row.
TEST_F(SessionRoutines, ARecordChangedByAnotherUserIsWordedForTheUser)
{
    auto query = openQuery({"SELECT ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 1"});
    vdb::TUpdateSQL update;
    update.ModifySQL = mixcorte::mixModifySql();
    query->UpdateObject = &update;
    execSql({"DELETE VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = 1"});
    query->Edit();
    query->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("RENOMEADO"));
    const QString raw = databaseErrorOf([&] { query->Post(); });
    EXPECT_TRUE(userMessage(raw).toString().startsWith(
        QStringLiteral("O registro foi alterado ou excluído por outro usuário.")));
}

TEST_F(SessionRoutines, MessagesMaySpanSeveralLines)
{
    const QString message = userMessage(QStringLiteral("UNIQUE constraint failed: X.Y")).toString();
    EXPECT_GE(message.count(u'\n'), 1) << message.toStdString();
}

TEST_F(SessionRoutines, TextsThatMatchNoPatternPassThroughUnchanged)
{
    for (const Variant& raw : {Variant("Sequence VORTA_PCP.SQ_NADA não existe!"), Variant("CTB_ONLINE: conta 3.1 sem saldo"),
                               Variant("unique constraint failed (minúsculas)"), Variant("linha 1\nlinha 2"), Variant()}) {
        SCOPED_TRACE(raw.toString().toStdString());
        EXPECT_EQ(userMessage(raw), raw);
    }
}

// --- accounting inconsistencies -------------------------------------------------

void gatherInconsistency(const Params& values)
{
    execSql({QStringLiteral("BEGIN VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(:1, :2, :3, :4, :5, :6); END;")},
            values);
}

const QString recordStatement =
    QStringLiteral("BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
const QString clearStatement = QStringLiteral(
    "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");

std::vector<Row> recordedInconsistencies()
{
    return rowsOf(*openQuery({"SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                              "FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY CHAVE"}));
}

TEST_F(SessionRoutines, GatheredInconsistenciesAreRecordedThenCleared)
{
    const vdb::DateTime day{vdb::encodeDateTime(2024, 3, 5)};
    gatherInconsistency({{"1", 1.0}, {"2", day}, {"3", 10.0}, {"4", "VENDA"}, {"5", "NF 123"}, {"6", "Conta sem saldo"}});
    gatherInconsistency({{"1", 1.0}, {"2", day}, {"3", 11.0}, {"4", "COMPRA"}, {"5", "NF 9"}, {"6", "Centro de custo"}});
    // What another session gathers is not this session's failure.
    db.openSession()->execute(QStringLiteral("BEGIN VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA"
                                             "(2, NULL, 99, 'OUTRA', 'X', 'outra sessão'); END;"), {});

    execSql({recordStatement});
    EXPECT_EQ(recordedInconsistencies(),
              (std::vector<Row>{{1.0, day, 10.0, "VENDA", "NF 123", "Conta sem saldo"},
                                {1.0, day, 11.0, "COMPRA", "NF 9", "Centro de custo"}}));

    execSql({clearStatement});
    EXPECT_TRUE(recordedInconsistencies().empty());

    // Cleared means forgotten: recording again adds nothing.
    execSql({recordStatement});
    EXPECT_TRUE(recordedInconsistencies().empty());
}

// --- session table ------------------------------------------------------------

TEST_F(SessionRoutines, HostParametersAreReadInOrderOnlyByTheirSessionAndDeletedOnce)
{
    const QString insert =
        QStringLiteral("INSERT INTO vorta.vorta_session (name, c_value, n_value) VALUES (:n, :c, :v)");
    execSql({insert}, {{"n", "*BDE*LANGUAGE"}, {"c", "2"}, {"v", 2.0}});
    execSql({insert}, {{"n", "*BDE*SERVER NAME"}, {"c", "/srv/vorta.db"}, {"v", 1.0}});
    execSql({insert}, {{"n", "USUARIO"}, {"c", "ANA"}, {"v", 0.0}});
    auto other = db.openSession();

    const QStringList read = {"select * from vorta.vorta_session where name like '*BDE*%' order by n_value"};
    auto query = openQuery(read);
    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"NAME", vdb::TFieldType::ftString},
                                                           {"C_VALUE", vdb::TFieldType::ftString},
                                                           {"N_VALUE", vdb::TFieldType::ftFloat}}));
    EXPECT_EQ(columnValues(*query, "name"), texts({"*BDE*SERVER NAME", "*BDE*LANGUAGE"}));
    EXPECT_TRUE(valueIn(*other, QStringLiteral("SELECT COUNT(*) FROM vorta.vorta_session")) == Variant(0.0));

    execSql({"delete vorta.vorta_session where name like '*BDE*%'"});
    EXPECT_TRUE(openQuery(read)->IsEmpty());
    EXPECT_EQ(selectColumn({"select name from vorta.vorta_session"}, "name"), texts({"USUARIO"}));
}

// --- sequences and clock --------------------------------------------------------

// The sequences the screens draw new keys from, beside the key they fill.
struct SequenceCase {
    QLatin1StringView sequence;
    const char* table;
    const char* key;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << std::string_view(c.sequence.data(), c.sequence.size()); }

class KeySequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequences, DemoSequencesStartAfterTheDemoKeysAndEmptyOnesAtOne)
{
    const SequenceCase& c = GetParam();
    const QString draw = QStringLiteral("SELECT %1.NEXTVAL SEQUENCIAL FROM DUAL").arg(c.sequence);
    {
        ScratchDatabase demo(Content::DemoData);
        const double highest = selectValue(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c.key, c.table)).toFloat();
        ASSERT_GT(highest, 0);
        EXPECT_EQ(selectValue(draw), Variant(highest + 1));
        EXPECT_EQ(selectValue(draw), Variant(highest + 2));
    }
    ScratchDatabase empty(Content::SchemaOnly);
    EXPECT_EQ(selectValue(draw), Variant(1.0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequences,
    ::testing::Values(SequenceCase{mixcorte::SequenceMix, "VORTA_PCP.MIX_CORTE", "ID_MIX_CORTE"},
                      SequenceCase{mixcorte::SequenceOrigin, "VORTA_PCP.MIX_CORTE_ORIGEM", "ID_MIX_CORTE_ORIGEM"},
                      SequenceCase{mixcorte::SequenceDerived, "VORTA_PCP.MIX_CORTE_DERIVADO", "ID_MIX_CORTE_DERIVADO"}),
    [](const auto& info) { return QString(info.param.sequence).section(u'.', 1).toStdString(); });

double serverNow()
{
    auto query = openQuery({"SELECT SYSDATE \"Data\" FROM DUAL"});
    EXPECT_EQ(columnsOf(*query), (std::vector<ColumnShape>{{"Data", vdb::TFieldType::ftDateTime}}));
    return query->FieldByName("Data")->AsDateTime();
}

double localNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return vdb::encodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

TEST_F(SessionRoutines, ClockOffsetSettingMovesTheServerDate)
{
    if (ScratchDatabase::onServer()) GTEST_SKIP() << "SYSDATE is the server's own clock, which no setting moves";
    constexpr double oneMinute = 1.0 / (24 * 60);
    EXPECT_NEAR(serverNow(), localNow(), oneMinute);

    execSql({"UPDATE \"VDB$SETTING\" SET VALUE = '-5' WHERE NAME = 'SERVER_CLOCK_OFFSET_HOURS'"});

    EXPECT_NEAR(serverNow(), localNow() - 5.0 / 24, oneMinute);
}

} // namespace
