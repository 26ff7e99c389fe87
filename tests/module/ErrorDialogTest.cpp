/*
 * Checks what a user sees when Guard catches a database error in the attached module: the dialog
 * F_Erro, the plain message box, or the inconsistency screen for accounting failures. Because
 * those windows are modal, a test queues a ModalDriver step or calls readModalErrorDialog before
 * it raises the error; the step reads the open window and then ends it. Guard returns only after
 * that, so the assertions on captured values follow the failing call. Expected wordings are mostly
 * fetched with serverWording instead of being spelled out, and MessageResponder's call list tells
 * whether the plain box was used.
 */
#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "data/U_VORTA.h"
#include "errors/U_Erro.h"

#include "Errors.h"
#include "Guard.h"
#include "TClipboard.h"
#include "TMemo.h"
#include "TPopupMenu.h"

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
// The dialog's memo and the clipboard text are expected with CR LF between lines, whereas the
// plain box is compared with lines joined by a bare line feed.
const QString crlf = QStringLiteral("\r\n");

// Takes the key from the table itself, so the insert collides whatever ids the data holds. The
// table needs at least one row, because MIN over no rows gives NULL and not a duplicate.
void insertDuplicateMix()
{
    execSql({QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO) "
                            "SELECT MIN(ID_MIX_CORTE), 'Duplicado' FROM VORTA_PCP.MIX_CORTE")});
}

// Raises a made-up error inside Guard, so the handling runs without any SQL having failed. The
// call blocks while a modal window is open, hence whatever closes that window must be queued
// beforehand.
void failWith(const QString& message)
{
    Guard(nullptr, [&] { throw vdb::DatabaseError(message); });
}

// The name is pasted into the SQL because a table name cannot be a bound parameter; callers pass
// literals only.
int rowsOfTable(const char* table)
{
    return selectValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
}

// --- the dialog's look --------------------------------------------------------------------

TEST_F(AttachedModuleTest, DialogIsASmallBorderlessWhiteWindowInTheScreensMiddle)
{
    EXPECT_EQ(F_Erro->objectName(), QStringLiteral("F_Erro"));
    EXPECT_EQ(F_Erro->Caption(), QStringLiteral("Mensagem"));
    EXPECT_EQ(F_Erro->BorderStyle(), bsNone);
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(QSize(F_Erro->ClientWidth(), F_Erro->ClientHeight()), QSize(479, 208));
    EXPECT_EQ(F_Erro->Position(), poScreenCenter);
    EXPECT_EQ(F_Erro->palette().color(QPalette::Window), QColor(Qt::white));

    EXPECT_EQ(F_Erro->SpeedButton1->Caption(), QStringLiteral("&OK"));
    EXPECT_TRUE(F_Erro->SpeedButton1->Flat());
    EXPECT_TRUE(F_Erro->SpeedButton1->font().bold());
    // The dialog has not been shown in this test, and Qt applies a widget's style on first show,
    // so the polish is forced before the palette is read.
    F_Erro->SpeedButton1->ensurePolished();
    EXPECT_EQ(F_Erro->SpeedButton1->palette().color(QPalette::ButtonText), QColor(Qt::darkBlue));
    EXPECT_EQ(F_Erro->SpeedButton1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(F_Erro->Image1->Align(), alClient);
    EXPECT_TRUE(F_Erro->Image1->Transparent());
    // The picture is one pixel taller than the 208-pixel client area checked above, so the two
    // heights must not be unified.
    EXPECT_EQ(F_Erro->Image1->Picture().size(), QSize(479, 209));
    EXPECT_TRUE(F_Erro->Image2->Transparent());
    EXPECT_EQ(F_Erro->Image2->Picture().size(), QSize(48, 49));
    EXPECT_TRUE(F_Erro->Memo1->ReadOnly());
    EXPECT_EQ(F_Erro->Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(F_Erro->Memo1->palette().color(QPalette::Text), QColor(Qt::darkBlue));
    EXPECT_EQ(PopupMenuOf(F_Erro->Memo1), F_Erro->PopupMenu1);

    // An assertion that stops the test, since the lines below index both menu items.
    ASSERT_EQ(F_Erro->PopupMenu1->Count(), 2);
    EXPECT_EQ(F_Erro->PopupMenu1->Items(0), F_Erro->Copiarinformaestcnicas1);
    EXPECT_EQ(F_Erro->Copiarinformaestcnicas1->Caption(), QStringLiteral("Copiar informações técnicas"));
    EXPECT_EQ(F_Erro->PopupMenu1->Items(1), F_Erro->Fechar1);
    EXPECT_EQ(F_Erro->Fechar1->Caption(), QStringLiteral("Fechar"));
    EXPECT_EQ(F_Erro->Fechar1->ShortCut(), QKeySequence(Qt::Key_Return));
    // As the platform's menus name the key, not Qt's "Return".
    EXPECT_EQ(F_Erro->Fechar1->text(), QStringLiteral("Fechar\tEnter"));
}

// One control, looked up by its object name, and the rectangle it should occupy relative to its
// parent.
struct DialogPlaceCase {
    const char* control;
    QRect geometry;
};

// GoogleTest finds this overload by argument type and prints the case's name in its reports
// instead of the struct's raw bytes.
void PrintTo(const DialogPlaceCase& c, std::ostream* os) { *os << c.control; }

class DialogPlaces : public AttachedModuleTest, public ::testing::WithParamInterface<DialogPlaceCase> {};

TEST_P(DialogPlaces, ControlsStandWhereTheDialogPutsThem)
{
    QRect seen;
    // The geometry is read while the dialog is open, when alignment has taken effect: Image1 is
    // expected at 208 pixels high, the client height, not at its picture's 209.
    ModalDriver::Enqueue([&](QWidget*) {
        seen = F_Erro->findChild<QWidget*>(QLatin1String(GetParam().control))->geometry();
        F_Erro->SetModalResult(mrOk);
    });

    failWith(duplicateKey);

    EXPECT_EQ(seen, GetParam().geometry);
}

// The control names double as test name suffixes, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ErrorDialog, DialogPlaces,
                         ::testing::Values(DialogPlaceCase{"Image1", QRect(0, 0, 479, 208)},
                                           DialogPlaceCase{"SpeedButton1", QRect(270, 169, 100, 25)},
                                           DialogPlaceCase{"Image2", QRect(164, 14, 53, 57)},
                                           DialogPlaceCase{"Memo1", QRect(159, 71, 305, 90)}),
                         [](const auto& info) { return std::string(info.param.control); });

// --- the dialog branch ------------------------------------------------------------------

TEST_F(AttachedModuleTest, RealDatabaseErrorIsShownInTheServersWordingAndKeptRaw)
{
    // The server words a duplicate key as Oracle's ORA-00001, which the message table words alike.
    const bool onServer = mixcorte::server::ScratchDatabase::onServer();
    // The first attempt runs outside Guard to learn the raw text. It inserts nothing, so the
    // second attempt under Guard fails with the same message, which MensagemTecnica must then
    // return.
    const QString raw = databaseErrorOf(insertDuplicateMix);
    ASSERT_TRUE(raw.contains(onServer ? QStringLiteral("ORA-00001") : QStringLiteral("UNIQUE"))) << raw.toStdString();
    MessageResponder responder;
    ErrorDialogSeen dialog;
    readModalErrorDialog(dialog);

    Guard(nullptr, insertDuplicateMix);

    EXPECT_EQ(dialog.times, 1);
    EXPECT_EQ(dialog.text, serverWording(onServer ? QStringLiteral("%ORA-00001:%") : uniquePattern).join(crlf));
    EXPECT_EQ(F_Erro->MensagemTecnica(), raw);
    EXPECT_FALSE(F_Erro->Visible());
    EXPECT_TRUE(responder.Calls().empty());
}

// One way for a user to close the dialog. The action is a plain function pointer, so the lambdas
// given below cannot capture anything and reach the dialog through the global F_Erro.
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
        // Read before the close action, as closing moves the focus. With no focused widget
        // isAncestorOf gets null and answers false, which fails the expectation after the dialog.
        focusInDialog = F_Erro->isAncestorOf(QApplication::focusWidget());
        GetParam().close();
        // The result is saved before the fallback on the next line, so a close action that did
        // nothing is reported as mrNone and not as mrCancel.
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
                                    // The key goes to whichever control holds the focus, not to
                                    // the button, as it would for a real user; keyClick needs a
                                    // widget, hence the null test.
                                    if (QWidget* focused = QApplication::focusWidget())
                                        QTest::keyClick(focused, Qt::Key_Return);
                                }},
                      CloseCase{"ok_button", [] { QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton); }},
                      CloseCase{"close_menu_item", [] { F_Erro->Fechar1->Click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachedModuleTest, CopyPutsTheShownAndTheTechnicalMessageOnTheClipboard)
{
    // The line feed inside the raw text checks that the technical part is copied as it stands: it
    // is expected back as a bare line feed, not as CR LF.
    const QString raw = duplicateKey + QStringLiteral("\n(ao gravar o mix)");
    QString copied;
    ModalDriver::Enqueue([&](QWidget*) {
        F_Erro->Copiarinformaestcnicas1->Click();
        copied = Clipboard().AsText();
        F_Erro->SetModalResult(mrOk);
    });

    failWith(raw);

    const QStringList shown = serverWording(uniquePattern);
    // With a single line the join would contain no separator, and the comparison below would not
    // prove the line endings.
    ASSERT_GE(shown.size(), 2) << "the server's wording spans several lines";
    EXPECT_EQ(copied, QStringLiteral("****** Mensagem Exibida ******") + crlf + shown.join(crlf) + crlf + crlf
                          + QStringLiteral("****** Mensagem Técnica ******") + crlf + raw + crlf);
}

// A second failure while the dialog is open goes to the plain box; the open
// dialog keeps showing, and copying, the first one.
TEST_F(AttachedModuleTest, ASecondErrorWhileTheDialogIsOpenLeavesTheFirstDialogsTexts)
{
    // The suffix makes this raw text differ from the bare duplicateKey, so the technical message
    // can only have come from this very failure.
    const QString first = duplicateKey + QStringLiteral("\n(primeiro erro)");
    const QString second = QStringLiteral("NOT NULL constraint failed: VORTA_PCP.MIX_CORTE.DESCRICAO");
    MessageResponder responder;
    QString shown;
    QString technical;
    QString copied;
    ModalDriver::Enqueue([&](QWidget*) {
        // Raised from within the first dialog's modal loop. It returns once the responder has
        // answered the plain box, so the reads that follow show the state after the second
        // failure.
        failWith(second);
        shown = F_Erro->Memo1->Text();
        technical = F_Erro->MensagemTecnica();
        F_Erro->Copiarinformaestcnicas1->Click();
        copied = Clipboard().AsText();
        F_Erro->SetModalResult(mrOk);
    });

    failWith(first);

    const QString firstWording = serverWording(uniquePattern).join(crlf);
    EXPECT_EQ(shown, firstWording);
    EXPECT_EQ(technical, first);
    EXPECT_EQ(copied, QStringLiteral("****** Mensagem Exibida ******") + crlf + firstWording + crlf + crlf
                          + QStringLiteral("****** Mensagem Técnica ******") + crlf + first + crlf);
    // Stops the test unless there was exactly one box, because the next lines index the first
    // call.
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, serverWording(QStringLiteral("%NOT NULL constraint failed%")).join(u'\n'));
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
}

// The server has no wording (its function answers null): the dialog opens
// with an empty message area, and the raw text can still be copied.
TEST_F(AttachedModuleTest, EmptyWordingFromTheServerOpensTheDialogWithAnEmptyMessage)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the server's routines are PL/pgSQL, which the module's role cannot change";
    // The local engine keeps routine bodies as rows, so replacing the body with NULL makes the
    // wording function answer null without removing it.
    execSql({QStringLiteral("UPDATE \"VDB$ROUTINE\" SET BODY = 'NULL' WHERE NAME = 'VORTA.PKG_ERRO.MENSAGEM_ERRO'")});
    MessageResponder responder;
    int opened = 0;
    // A starting value that differs from the expected empty string, so that the step must really
    // have read the memo for the test to pass.
    QString shown = QStringLiteral("not read");
    QString copied;
    ModalDriver::Enqueue([&](QWidget* modal) {
        // Adds one only if the modal window is F_Erro itself; another window would leave the count
        // at 0.
        opened += modal == F_Erro;
        shown = F_Erro->Memo1->Text();
        F_Erro->Copiarinformaestcnicas1->Click();
        copied = Clipboard().AsText();
        F_Erro->SetModalResult(mrOk);
    });

    failWith(duplicateKey);

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown, QString());
    // Of the three line ends in a row, the first closes the heading, the second closes the empty
    // message and the third makes the blank line between the two parts.
    EXPECT_EQ(copied, QStringLiteral("****** Mensagem Exibida ******") + crlf + crlf + crlf
                          + QStringLiteral("****** Mensagem Técnica ******") + crlf + duplicateKey + crlf);
    EXPECT_TRUE(responder.Calls().empty());
}

TEST_F(AttachedModuleTest, MissingSequenceErrorReachesTheServerUnchanged)
{
    // The pattern is the complete error text without wildcards, so the wording is found only if
    // the message arrives unaltered. The stored line feed is expected as CR LF in the dialog.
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

// One way to make the wording lookup fail. The flag marks cases that edit the routine table, which
// are skipped when the tests run on the server.
struct LookupFailureCase {
    const char* name;
    void (*breakLookup)(moduletest::HostDatabase& host);
    bool changesARoutine = false;
};

void PrintTo(const LookupFailureCase& c, std::ostream* os) { *os << c.name; }

class LookupFailure : public AttachedModuleTest, public ::testing::WithParamInterface<LookupFailureCase> {};

TEST_P(LookupFailure, ShowsTheRawMessageInTheDialog)
{
    if (GetParam().changesARoutine && mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the server's routines are PL/pgSQL, which the module's role cannot change";
    GetParam().breakLookup(*host);
    MessageResponder responder;
    ErrorDialogSeen dialog;
    readModalErrorDialog(dialog);

    // The error is thrown directly and not provoked with SQL, so it also occurs in the case where
    // the host database has just been closed.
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
                                        },
                                        true},
                      LookupFailureCase{"host_database_closed",
                                        [](moduletest::HostDatabase& host) { host.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the accounting branch --------------------------------------------------------------

const QString accountingFailure = QStringLiteral("ORA-20001: CTB_ONLINE - lançamento contábil recusado");

// Registers one inconsistency through the package, binding the six positional parameters by
// number. The key appears both as a number and in the text, so key 10 gives 10.0 and "NF 10". The
// row waits in INCONSISTENCIA_PENDENTE until an accounting failure has it recorded.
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
    // The statement is appended to the existing body, so it counts after the routine's own work.
    // The doubled quotes become single ones in the stored text.
    execSql({QStringLiteral(
        "UPDATE \"VDB$ROUTINE\" SET BODY = BODY || ';"
        " INSERT INTO VORTA.VORTA_SESSION (NAME, N_VALUE)"
        " SELECT ''GRAVADAS'', COUNT(*) FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO'"
        " WHERE NAME = 'VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA'")});
}

// The count noted during recording. It is needed because the inconsistency table is empty again by
// the time Guard returns, so counting it then could not show that rows had been recorded.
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
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the server's routines are PL/pgSQL, which the module's role cannot change";
    const AccountingCase& c = GetParam();
    // Keys from 900 keep leftover rows apart from the gathered ones, which start at 10.
    for (int i = 0; i < c.leftOver; ++i)
        execSql({QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE) "
                                "VALUES (1, :c)")},
                {{QStringLiteral("c"), 900.0 + i}});
    for (int i = 0; i < c.gathered; ++i) gatherInconsistency(10 + i);
    noteWhatRecordingLeaves();
    MessageResponder responder;
    std::vector<QString> modalWindows;
    // Two steps are queued although one window is expected: an unexpected second window is then
    // closed and listed, failing the comparison instead of blocking the run.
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
    // For rows_gathered this is 2 + 0 = 2, and for rows_left_from_before 0 + 1 = 1: earlier rows
    // count too. Both tables must still end up empty.
    EXPECT_EQ(rowsWhenRecorded(), Variant(c.gathered + c.leftOver));
    EXPECT_EQ(rowsOfTable("VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(rowsOfTable("VORTA_FIS.INCONSISTENCIA_PENDENTE"), 0);
}

INSTANTIATE_TEST_SUITE_P(ErrorDialog, AccountingFailure,
                         ::testing::Values(AccountingCase{"rows_gathered", 2, 0},
                                           AccountingCase{"none_gathered", 0, 0},
                                           AccountingCase{"rows_left_from_before", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The CTB_ONLINE marker is matched by case. In lower case the error is an ordinary one, so the
// gathered row stays pending and nothing is recorded or cleared.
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
