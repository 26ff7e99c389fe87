#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "data/U_VORTA.h"
#include "errors/U_Erro.h"

#include "Errors.h"
#include "Guard.h"
#include "TClipboard.h"
#include "TMemo.h"

#include <QApplication>
#include <QtTest/QTest>
#include <algorithm>

namespace {

using moduletest::AttachedModuleTest;
using moduletest::ErrorDialogSeen;
using moduletest::readModalErrorDialog;
using moduletest::serverWording;
using namespace testsupport;
using vdb::Variant;

const QString uniquePattern = QStringLiteral("%UNIQUE constraint failed%");
const QString duplicateKey = QStringLiteral("UNIQUE constraint failed: VORTA_PCP.MIX_CORTE.ID_MIX_CORTE");
const QString crlf = QStringLiteral("\r\n");

void insertDuplicateMix()
{
    execSql({QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO) "
                            "SELECT MIN(ID_MIX_CORTE), 'Duplicado' FROM VORTA_PCP.MIX_CORTE")});
}

void failWith(const QString& message)
{
    Guard(nullptr, [&] { throw vdb::DatabaseError(message); });
}

int rowsOfTable(const char* table)
{
    return selectValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
}

// --- the dialog branch ------------------------------------------------------------------

TEST_F(AttachedModuleTest, RealDatabaseErrorIsShownInTheServersWordingAndKeptRaw)
{
    const QString raw = databaseErrorOf(insertDuplicateMix);
    ASSERT_TRUE(raw.contains(QStringLiteral("UNIQUE"))) << raw.toStdString();
    MessageResponder responder;
    ErrorDialogSeen dialog;
    readModalErrorDialog(dialog);

    Guard(nullptr, insertDuplicateMix);

    EXPECT_EQ(dialog.times, 1);
    EXPECT_EQ(dialog.text, serverWording(uniquePattern).join(crlf));
    EXPECT_EQ(F_Erro->MensagemTecnica(), raw);
    EXPECT_FALSE(F_Erro->Visible());
    EXPECT_TRUE(responder.Calls().empty());
}

struct CloseCase {
    const char* name;
    void (*close)();
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingTheDialog : public AttachedModuleTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheDialog, EndsItWithOk)
{
    bool focusInDialog = false;
    int result = mrNone;
    ModalDriver::Enqueue([&](QWidget*) {
        focusInDialog = F_Erro->isAncestorOf(QApplication::focusWidget());
        GetParam().close();
        result = F_Erro->ModalResult();
        if (result == mrNone) F_Erro->SetModalResult(mrCancel);   // never leave the test hanging
    });

    failWith(duplicateKey);

    EXPECT_TRUE(focusInDialog);
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(F_Erro->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    ErrorDialog, ClosingTheDialog,
    ::testing::Values(CloseCase{"enter_on_the_focused_control",
                                [] {
                                    if (QWidget* focused = QApplication::focusWidget())
                                        QTest::keyClick(focused, Qt::Key_Return);
                                }},
                      CloseCase{"ok_button", [] { QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton); }},
                      CloseCase{"close_menu_item", [] { F_Erro->Fechar1->Click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachedModuleTest, CopyPutsTheShownAndTheTechnicalMessageOnTheClipboard)
{
    const QString raw = duplicateKey + QStringLiteral("\n(ao gravar o mix)");
    QString copied;
    ModalDriver::Enqueue([&](QWidget*) {
        F_Erro->Copiarinformaestcnicas1->Click();
        copied = Clipboard().AsText();
        F_Erro->SetModalResult(mrOk);
    });

    failWith(raw);

    const QStringList shown = serverWording(uniquePattern);
    ASSERT_GE(shown.size(), 2) << "the server's wording spans several lines";
    EXPECT_EQ(copied, QStringLiteral("****** Mensagem Exibida ******") + crlf + shown.join(crlf) + crlf + crlf
                          + QStringLiteral("****** Mensagem Técnica ******") + crlf + raw + crlf);
}

TEST_F(AttachedModuleTest, MissingSequenceErrorReachesTheServerUnchanged)
{
    execSql({QStringLiteral("INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (1, :p, :m)")},
            {{QStringLiteral("p"), QStringLiteral("Sequence VORTA_PCP.SQ_INEXISTENTE não existe!")},
             {QStringLiteral("m"), QStringLiteral("Sequência não cadastrada.\nAvise o suporte.")}});
    ErrorDialogSeen dialog;
    readModalErrorDialog(dialog);

    Guard(nullptr, [] { ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_INEXISTENTE")); });

    EXPECT_EQ(dialog.times, 1);
    EXPECT_EQ(dialog.text, QStringLiteral("Sequência não cadastrada.\r\nAvise o suporte."));
    EXPECT_EQ(F_Erro->MensagemTecnica(), QStringLiteral("Sequence VORTA_PCP.SQ_INEXISTENTE não existe!"));
}

struct LookupFailureCase {
    const char* name;
    void (*breakLookup)(moduletest::HostDatabase& host);
};

void PrintTo(const LookupFailureCase& c, std::ostream* os) { *os << c.name; }

class LookupFailure : public AttachedModuleTest, public ::testing::WithParamInterface<LookupFailureCase> {};

TEST_P(LookupFailure, ShowsTheRawMessageInTheDialog)
{
    GetParam().breakLookup(*host);
    MessageResponder responder;
    ErrorDialogSeen dialog;
    readModalErrorDialog(dialog);

    failWith(duplicateKey);

    EXPECT_EQ(dialog.times, 1);
    EXPECT_EQ(dialog.text, duplicateKey);
    EXPECT_EQ(F_Erro->MensagemTecnica(), duplicateKey);
    EXPECT_TRUE(responder.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ErrorDialog, LookupFailure,
    ::testing::Values(LookupFailureCase{"routine_removed",
                                        [](moduletest::HostDatabase&) {
                                            execSql({QStringLiteral("DELETE FROM \"VDB$ROUTINE\" "
                                                                    "WHERE NAME = 'VORTA.PKG_ERRO.MENSAGEM_ERRO'")});
                                        }},
                      LookupFailureCase{"host_database_closed",
                                        [](moduletest::HostDatabase& host) { host.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the accounting branch --------------------------------------------------------------

const QString accountingFailure = QStringLiteral("ORA-20001: CTB_ONLINE - lançamento contábil recusado");

void gatherInconsistency(int key)
{
    execSql({QStringLiteral("BEGIN VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA"
                            "(:1, :2, :3, :4, :5, :6); END;")},
            {{QStringLiteral("1"), 1.0},
             {QStringLiteral("2"), Variant()},
             {QStringLiteral("3"), double(key)},
             {QStringLiteral("4"), QStringLiteral("VENDA")},
             {QStringLiteral("5"), QStringLiteral("NF %1").arg(key)},
             {QStringLiteral("6"), QStringLiteral("Conta sem contrapartida")}});
}

// Makes grava_inconsistencia also note, in the session table, how many rows
// the inconsistency table holds once it has run.
void noteWhatRecordingLeaves()
{
    execSql({QStringLiteral(
        "UPDATE \"VDB$ROUTINE\" SET BODY = BODY || ';"
        " INSERT INTO VORTA.VORTA_SESSION (NAME, N_VALUE)"
        " SELECT ''GRAVADAS'', COUNT(*) FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO'"
        " WHERE NAME = 'VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA'")});
}

Variant rowsWhenRecorded()
{
    return selectValue(QStringLiteral("select N_VALUE from VORTA.VORTA_SESSION where NAME = 'GRAVADAS'"));
}

struct AccountingCase {
    const char* name;
    int gathered;   // by the failed accounting
    int leftOver;   // in the inconsistency table from before
};

void PrintTo(const AccountingCase& c, std::ostream* os) { *os << c.name; }

class AccountingFailure : public AttachedModuleTest, public ::testing::WithParamInterface<AccountingCase> {};

TEST_P(AccountingFailure, RecordsListsThenClearsTheInconsistencies)
{
    const AccountingCase& c = GetParam();
    for (int i = 0; i < c.leftOver; ++i)
        execSql({QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE) "
                                "VALUES (1, :c)")},
                {{QStringLiteral("c"), 900.0 + i}});
    for (int i = 0; i < c.gathered; ++i) gatherInconsistency(10 + i);
    noteWhatRecordingLeaves();
    MessageResponder responder;
    std::vector<QString> modalWindows;
    for (int i = 0; i < 2; ++i) {
        ModalDriver::Enqueue([&](QWidget* modal) {
            modalWindows.push_back(modal->objectName());
            if (auto* form = qobject_cast<TForm*>(modal)) form->SetModalResult(mrOk);
        });
    }

    failWith(accountingFailure);

    // With inconsistencies the inconsistency screen lists them; with none,
    // the failure is shown in the error dialog rather than passed over.
    const bool nothingToList = c.gathered + c.leftOver == 0;
    EXPECT_EQ(modalWindows, std::vector<QString>{nothingToList ? QStringLiteral("F_Erro")
                                                               : QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_TRUE(responder.Calls().empty());
    EXPECT_EQ(rowsWhenRecorded(), Variant(c.gathered + c.leftOver));
    EXPECT_EQ(rowsOfTable("VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(rowsOfTable("VORTA_FIS.INCONSISTENCIA_PENDENTE"), 0);
}

INSTANTIATE_TEST_SUITE_P(ErrorDialog, AccountingFailure,
                         ::testing::Values(AccountingCase{"rows_gathered", 2, 0},
                                           AccountingCase{"none_gathered", 0, 0},
                                           AccountingCase{"rows_left_from_before", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachedModuleTest, MarkerInLowerCaseTakesTheDialogBranch)
{
    const QString lowerCase = QStringLiteral("ORA-20001: ctb_online - lançamento contábil recusado");
    gatherInconsistency(10);
    ErrorDialogSeen dialog;
    readModalErrorDialog(dialog);

    failWith(lowerCase);

    EXPECT_EQ(dialog.times, 1);
    EXPECT_EQ(dialog.text, lowerCase);
    EXPECT_EQ(rowsOfTable("VORTA_FIS.INCONSISTENCIA_PENDENTE"), 1);
    EXPECT_EQ(rowsOfTable("VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

} // namespace
