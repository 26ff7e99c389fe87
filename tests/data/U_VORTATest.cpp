/*
 * Checks the company, sequence, clock, edit-state, session-parameter and conditional functions of
 * U_VORTA, mostly against a real scratch database. Tests on the U_VORTA fixture get a fresh
 * database each, prepare rows or the current company through SQL, call one function and compare
 * its answer. Many checks are tables of cases: a struct holds the input and the expected result,
 * and one parameterized test runs them. The U_VORTAWithoutDatabase tests build no database, to pin
 * down what the functions do without one.
 */
#include "data/U_VORTA.h"

#include "ScratchDatabase.h"

#include "FormatSettings.h"
#include "QuerySupport.h"
#include "TDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace testsupport;
using mixcorte::server::ScratchDatabase;
using vdb::Variant;

// GoogleTest builds a new fixture object for each test, so companies added, sequence values drawn
// and settings changed in one test do not reach the next.
class U_VORTA : public ::testing::Test {
protected:
    ScratchDatabase db;
};

// Sets the company that EmpresaAtual and LogotipoEmpresa read afterwards. The code is bound as
// given, so a company with no stored row can be made current too.
void setCurrentCompany(const Variant& company)
{
    execSql({"BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"}, {{"empresa", company}});
}

// Adds a company beside the demo data, which already uses code 1; callers take codes from 2 on.
// Without a logo argument the column is stored as Null.
void addCompany(double code, const QString& name, const Variant& logo = {})
{
    execSql({"INSERT INTO VORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (:C, :N, :L)"},
            {{"C", code}, {"N", name}, {"L", logo}});
}

// --- NomeEmpresa ------------------------------------------------------------------

struct CompanyNameCase {
    const char* name;
    double code;
    const char* expected;
};

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const CompanyNameCase& c, std::ostream* os) { *os << c.name; }

class CompanyName : public U_VORTA, public ::testing::WithParamInterface<CompanyNameCase> {};

// Company 2 is stored in mixed case to show that only a to z are raised: "São joão" must come back
// as "SãO JOãO", with ã left as it is. The row is added for every case, though only code 2 reads
// it.
TEST_P(CompanyName, RaisesOnlyThePlainLetters)
{
    addCompany(2, QStringLiteral("Frigorífico São joão ltda"));
    EXPECT_EQ(NomeEmpresa(GetParam().code), QString::fromUtf8(GetParam().expected));
}

// Zero and negative codes stand for all companies, while a positive code without a row gives an
// empty name rather than an error. The last argument names each test after its case; GoogleTest
// accepts only letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Cases, CompanyName,
                         ::testing::Values(CompanyNameCase{"stored_in_capitals", 1, "FRIGORÍFICO VALE DO BOI LTDA"},
                                           CompanyNameCase{"accented_lower_case_kept", 2, "FRIGORíFICO SãO JOãO LTDA"},
                                           CompanyNameCase{"no_such_company", 99, ""},
                                           CompanyNameCase{"zero_is_every_company", 0, "<Todas>"},
                                           CompanyNameCase{"negative_is_every_company", -1, "<Todas>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST, so no fixture creates a database. The calls for zero and -0.5 must answer before
// any query is made, the others raise, and the logo alone gives a null pointer instead of an
// exception.
TEST(U_VORTAWithoutDatabase, EveryCompanyNeedsNoDatabaseButOtherQuestionsDo)
{
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-0.5), QStringLiteral("<Todas>"));
    EXPECT_THROW(NomeEmpresa(1), vdb::Exception);
    EXPECT_THROW(EmpresaAtual(), vdb::Exception);
    EXPECT_THROW(DataHoraServidor(), vdb::Exception);
    QString parametros;
    EXPECT_THROW(LerParametrosSessao(parametros), vdb::Exception);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

// --- LogotipoEmpresa ----------------------------------------------------------------

TEST_F(U_VORTA, LogoOfTheCurrentCompanyIsTheStoredBitmap)
{
    setCurrentCompany(1.0);
    const QImage stored =
        QImage::fromData(selectValue("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toBytes());

    const std::unique_ptr<QImage> logo = LogotipoEmpresa();

    // ASSERT rather than EXPECT, because the pointer is dereferenced on the following line.
    ASSERT_NE(logo, nullptr);
    // QImage's comparison also takes the pixel format into account, so both images are brought to
    // the same format and only their pixels can differ.
    EXPECT_EQ(logo->convertToFormat(QImage::Format_RGB32), stored.convertToFormat(QImage::Format_RGB32));
}

// A Null `currentCompany` means that the test sets no company at all, which differs from setting
// one that has no row.
struct NoLogoCase {
    const char* name;
    Variant currentCompany;
};

void PrintTo(const NoLogoCase& c, std::ostream* os) { *os << c.name; }

class NoLogo : public U_VORTA, public ::testing::WithParamInterface<NoLogoCase> {};

TEST_P(NoLogo, GivesNothingInsteadOfFailing)
{
    addCompany(2, QStringLiteral("SEM LOGOTIPO"));
    // The data begins with "BM", the signature of a bitmap file, so looking at the first two bytes
    // would not be enough to reject it; the decoding itself has to fail quietly.
    addCompany(3, QStringLiteral("LOGOTIPO DANIFICADO"), QByteArray("BM não é um bitmap"));
    if (!GetParam().currentCompany.isNull()) setCurrentCompany(GetParam().currentCompany);

    EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

// Each case stops at a different step: no company chosen, a row with a Null logo, a logo that does
// not decode, and a chosen code without a row.
INSTANTIATE_TEST_SUITE_P(Cases, NoLogo,
                         ::testing::Values(NoLogoCase{"no_current_company", Variant()},
                                           NoLogoCase{"company_without_logo", 2.0},
                                           NoLogoCase{"logo_that_is_no_bitmap", 3.0},
                                           NoLogoCase{"current_company_not_stored", 77.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- EmpresaAtual -------------------------------------------------------------------

TEST_F(U_VORTA, CurrentCompanyReadsAsAnIntegerAndNoneAsZero)
{
    const Variant none = EmpresaAtual();
    // The absence of a company must read as the number 0, not as Null, so that callers can use the
    // value as an integer directly.
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(none.toInt(), 0);

    // Set as a floating-point 7.0 and expected back as the integer 7.
    setCurrentCompany(7.0);
    EXPECT_EQ(EmpresaAtual(), Variant(7));
}

// --- ProximoSequencial --------------------------------------------------------------

TEST_F(U_VORTA, SequenceGivesConsecutiveValuesAfterTheDemoKeys)
{
    // The sequence must continue where the demo keys end: if the highest key were 12, the first
    // draw would give 13 and the second 14. The second call pads the name with blanks and a tab,
    // which must be trimmed and still reach the same sequence.
    const double highest = selectValue("SELECT MAX(ID_MIX_CORTE) FROM VORTA_PCP.MIX_CORTE").toFloat();

    EXPECT_EQ(ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE")), highest + 1);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  VORTA_PCP.SQ_MIX_CORTE\t")), highest + 2);
}

TEST_F(U_VORTA, SequenceValueIsNotTakenBackByARollback)
{
    vdb::TDatabase& database = db.database();
    database.StartTransaction();
    // Drawn inside the transaction that is then rolled back. The next draw must still be one
    // higher, as with Oracle's sequences, so a rolled-back insert leaves a gap instead of a key
    // that is handed out twice.
    const double drawn = ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE_DERIVADO"));
    database.Rollback();

    EXPECT_EQ(ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE_DERIVADO")), drawn + 1);
}

struct MissingSequenceCase {
    const char* name;
    const char* sequence;
    const char* message;
};

void PrintTo(const MissingSequenceCase& c, std::ostream* os) { *os << c.name; }

class MissingSequence : public U_VORTA, public ::testing::WithParamInterface<MissingSequenceCase> {};

// The message must hold the name without its outer blanks, so "  VORTA_PCP.SQ_NADA  " and the
// unpadded name give the same text.
TEST_P(MissingSequence, NamesTheTrimmedSequence)
{
    try {
        ProximoSequencial(QString::fromUtf8(GetParam().sequence));
        // FAIL records the failure and returns; it throws nothing, so the handler below does not
        // see it.
        FAIL() << "no error";
    } catch (const vdb::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

// Besides an unknown name there is text that is no name at all, and a table that exists but is no
// sequence. All of them end in the same "não existe!" message.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingSequence,
    ::testing::Values(
        MissingSequenceCase{"unknown", "VORTA_PCP.SQ_NADA", "Sequence VORTA_PCP.SQ_NADA não existe!"},
        MissingSequenceCase{"padded", "  VORTA_PCP.SQ_NADA  ", "Sequence VORTA_PCP.SQ_NADA não existe!"},
        MissingSequenceCase{"not_a_name", "1 +", "Sequence 1 + não existe!"},
        MissingSequenceCase{"table_not_sequence", "VORTA_PCP.MIX_CORTE", "Sequence VORTA_PCP.MIX_CORTE não existe!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file system of a few megabytes mounted in a temporary folder for one
// test, so that the test can fill it; not mounted where this process may
// not mount one (mounting needs root).
class SmallFileSystem {
public:
    // Mounts only if the temporary folder could be made. QProcess::execute waits for the command
    // and gives its exit code, or a negative value when it cannot be started, so any result but 0
    // leaves mounted() false and the test can skip itself.
    SmallFileSystem()
    {
        mounted_ = folder_.isValid()
            && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                            QStringLiteral("-o"), QStringLiteral("size=16m"),
                                                            QStringLiteral("tmpfs"), folder_.path()})
                == 0;
    }
    // Runs before folder_ is destroyed, so the mount is detached from the folder before
    // QTemporaryDir removes it. The -l option detaches it even while something there is still in
    // use.
    ~SmallFileSystem()
    {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_.path()});
    }
    // Not copyable, since two objects would each unmount the same folder.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return folder_.path(); }

    // Writes a file until no room is left.
    void fill() const
    {
        QFile filler(folder_.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'x');
        // The flush in each round matters: QFile buffers writes, so write alone could report
        // success for data that has found no room. The loop ends at the first short write or
        // failed flush, and the file stays behind to keep the space occupied.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

// The temporary folder of this process, set for as long as it lives.
class TemporaryFolderIn {
public:
    // QTemporaryDir takes its place from TMPDIR on Unix, so a ScratchDatabase built while this
    // object lives puts its folder, and with it the database file, under `folder`.
    explicit TemporaryFolderIn(const QString& folder) : previous_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", folder.toUtf8());
    }
    ~TemporaryFolderIn()
    {
        if (previous_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous_);
    }
    TemporaryFolderIn(const TemporaryFolderIn&) = delete;
    TemporaryFolderIn& operator=(const TemporaryFolderIn&) = delete;

private:
    QByteArray previous_;
};

// Only a sequence that is not there is named as missing: a draw that the
// disk has no room for tells the user so.
TEST(FullDisk, ADrawThatCannotBeWrittenKeepsItsCause)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the server's database does not live on the small file system";
    // The order of these three objects matters. The file system must be mounted before TMPDIR
    // points to it, and TMPDIR must be set before the database is made. They are destroyed in
    // reverse, so the database is closed before its disk is unmounted.
    const SmallFileSystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "a small file system could not be mounted (mount -t tmpfs needs root)";
    const TemporaryFolderIn onTheSmallDisk(disk.path());
    const ScratchDatabase db;
    // Drawn while there is still room, which shows that the sequence works and gives the value to
    // compare with at the end.
    const double first = ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE"));

    disk.fill();
    QString error;
    // Some draws may still succeed on the full disk, so up to 16 are tried and the loop stops at
    // the first error. If none fails, `error` stays empty and the check below reports it.
    for (int draw = 0; draw < 16 && error.isEmpty(); ++draw) {
        try {
            ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE"));
        } catch (const vdb::Exception& e) {
            error = e.message();
        }
    }
    // SQLite's own words for a full disk; they must reach the caller rather than be replaced by
    // the message about a missing sequence.
    EXPECT_TRUE(error.contains(QLatin1String("database or disk is full"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("não existe"))) << error.toStdString();

    // Deleting the filler gives the room back, after which the same sequence must work again. It
    // is compared with "greater than", not with first + 1, because draws in the loop may have
    // succeeded.
    QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler")));
    EXPECT_GT(ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE")), first);
}

// Names that would turn the statement into another one are refused before
// the statement runs: nothing is read, no sequence is drawn.
struct HostileSequenceCase {
    const char* name;
    const char* sequence;
};

void PrintTo(const HostileSequenceCase& c, std::ostream* os) { *os << c.name; }

class HostileSequenceName : public U_VORTA, public ::testing::WithParamInterface<HostileSequenceCase> {};

TEST_P(HostileSequenceName, IsRefusedAsAMissingSequenceWithoutRunningAnything)
{
    const QString hostile = QString::fromUtf8(GetParam().sequence);
    // The value the sequence would give next, worked out from the demo keys without drawing. It is
    // compared at the end: had the refused text drawn even once, the real draw would be one too
    // high.
    const double next = selectValue("SELECT MAX(ID_MIX_CORTE) FROM VORTA_PCP.MIX_CORTE").toFloat() + 1;

    try {
        const double got = ProximoSequencial(hostile);
        FAIL() << "answered " << got;
    } catch (const vdb::Exception& e) {
        // Only the outer blanks are removed from the quoted text. For the case of three blanks
        // nothing remains between the two parts, so the message has two spaces in a row: "Sequence
        // não existe!".
        EXPECT_EQ(e.message(), QStringLiteral("Sequence ") + hostile.trimmed() + QStringLiteral(" não existe!"));
    }

    // The sequence the text names was not drawn either.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE")), next);
}

// The first three texts carry SQL beyond a name. The quoted, three-part, unqualified and
// inner-blank forms point at a sequence in another spelling, and are refused as well: only a plain
// schema.name is taken, with blanks allowed around it but not inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSequenceName,
    ::testing::Values(
        HostileSequenceCase{"largest_key_read_through_a_subquery",
                            "(SELECT MAX(ID_MIX_CORTE) FROM VORTA_PCP.MIX_CORTE) SEQUENCIAL, VORTA_PCP.SQ_MIX_CORTE"},
        HostileSequenceCase{"comment_cuts_the_rest", "VORTA_PCP.SQ_MIX_CORTE.NEXTVAL SEQUENCIAL FROM DUAL --"},
        HostileSequenceCase{"second_statement", "VORTA_PCP.SQ_MIX_CORTE.NEXTVAL FROM DUAL; DELETE VORTA_PCP.MIX_CORTE"},
        HostileSequenceCase{"quoted_name", "\"VORTA_PCP\".\"SQ_MIX_CORTE\""},
        HostileSequenceCase{"three_parts", "VORTA.VORTA_PCP.SQ_MIX_CORTE"},
        HostileSequenceCase{"not_qualified", "SQ_MIX_CORTE"},
        HostileSequenceCase{"blank_inside", "VORTA_PCP. SQ_MIX_CORTE"},
        HostileSequenceCase{"empty", "   "}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a database the failure is still reported as a missing sequence, and the trailing blank
// is trimmed here too.
TEST(U_VORTAWithoutDatabase, SequenceFailureWithoutDatabaseNamesTheSequenceToo)
{
    try {
        ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE "));
        FAIL() << "no error";
    } catch (const vdb::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence VORTA_PCP.SQ_MIX_CORTE não existe!"));
    }
}

// --- DataHoraServidor ---------------------------------------------------------------

TEST_F(U_VORTA, ServerDateTimeFollowsTheServerClock)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "SYSDATE is the server's own clock, which no setting moves";
    const QDateTime now = QDateTime::currentDateTime();
    // Date-times are numbers of days, so the local clock is encoded to whole seconds for the
    // comparison.
    const double local = vdb::encodeDateTime(now.date().year(), now.date().month(), now.date().day(),
                                             now.time().hour(), now.time().minute(), now.time().second());
    // One minute as a fraction of a day, 1/1440. It allows for the dropped milliseconds and for
    // the time that passes between reading the two clocks.
    constexpr double oneMinute = 1.0 / (24 * 60);
    EXPECT_NEAR(DataHoraServidor(), local, oneMinute);

    // Moves the embedded engine's clock four hours on; 4/24 of a day must then appear in the
    // answer, which shows that it comes from the database and not from this machine's clock.
    execSql({"UPDATE \"VDB$SETTING\" SET VALUE = '4' WHERE NAME = 'SERVER_CLOCK_OFFSET_HOURS'"});
    EXPECT_NEAR(DataHoraServidor(), local + 4.0 / 24, oneMinute);
}

// --- RegistroAlterado ---------------------------------------------------------------

// A table of every field kind, with one full row and one of nulls.
void createChangeTable()
{
    // The CLOB column is there because a memo may be compared by another path than the short
    // columns; the case only_memo_changed changes nothing else.
    execSql({"CREATE TABLE VORTA.TESTE_ALTERACAO (ID NUMBER, NOME VARCHAR2(20), VALOR NUMBER(9,2), "
             "DIA DATE, NOTA CLOB)"});
    // The format is spelled out, so '05/03/2024' is 5 March whatever the session's date format;
    // date_changed later writes 6 March.
    execSql({"INSERT INTO VORTA.TESTE_ALTERACAO VALUES (1, 'ALFA', 10, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'nota')"});
    execSql({"INSERT INTO VORTA.TESTE_ALTERACAO VALUES (2, NULL, NULL, NULL, NULL)"});
}

// One situation of a query's current record. `where` picks the starting row, or none with "1 = 0",
// and `action` brings the open query into the state to be judged.
struct ChangeCase {
    const char* name;
    const char* where;                                  // rows the query reads
    std::function<void(vdb::TQuery&)> action;           // on the first row
    bool expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedRecord : public U_VORTA, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedRecord, CountsOnlyEditsThatAreNotPosted)
{
    createChangeTable();
    auto query = makeQuery({QStringLiteral("SELECT * FROM VORTA.TESTE_ALTERACAO WHERE ") + GetParam().where +
                            QStringLiteral(" ORDER BY ID")});
    // Set before Open. With cached updates a posted edit stays in the query instead of being
    // written at once, so edit_posted shows that a posted edit no longer counts, even though it
    // has not been applied.
    query->CachedUpdates = true;
    query->Open();

    GetParam().action(*query);

    EXPECT_EQ(RegistroAlterado(query.get()), GetParam().expected);
}

// Leaves the query in edit state on purpose: a Post here would end the very state that
// RegistroAlterado is asked about.
void edit(vdb::TQuery& q, const char* field, const Variant& value)
{
    q.Edit();
    q.FieldByName(field)->SetValue(value);
}

// Values are compared, not assignments: writing 10.0 over a stored 10 is no change, and an empty
// text over Null is none either, as Oracle holds the two equal. A new record counts once a field
// is not Null, so even 0.0 makes it changed. A closed query or an empty result without an insert
// gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedRecord,
    ::testing::Values(
        ChangeCase{"browsing", "ID = 1", [](vdb::TQuery&) {}, false},
        ChangeCase{"editing_untouched", "ID = 1", [](vdb::TQuery& q) { q.Edit(); }, false},
        ChangeCase{"text_changed", "ID = 1", [](vdb::TQuery& q) { edit(q, "NOME", "BETA"); }, true},
        ChangeCase{"text_null_to_empty", "ID = 2", [](vdb::TQuery& q) { edit(q, "NOME", ""); }, false},
        ChangeCase{"text_cleared", "ID = 1", [](vdb::TQuery& q) { edit(q, "NOME", Variant()); }, true},
        ChangeCase{"number_rewritten_same", "ID = 1", [](vdb::TQuery& q) { edit(q, "VALOR", 10.0); }, false},
        ChangeCase{"number_changed", "ID = 1", [](vdb::TQuery& q) { edit(q, "VALOR", 10.5); }, true},
        ChangeCase{"date_changed", "ID = 1",
                   [](vdb::TQuery& q) { edit(q, "DIA", vdb::DateTime{vdb::encodeDateTime(2024, 3, 6)}); }, true},
        ChangeCase{"only_memo_changed", "ID = 1", [](vdb::TQuery& q) { edit(q, "NOTA", "outra nota"); }, true},
        ChangeCase{"edit_posted", "ID = 1",
                   [](vdb::TQuery& q) {
                       edit(q, "NOME", "BETA");
                       q.Post();
                   },
                   false},
        ChangeCase{"inserting_all_null", "ID = 1", [](vdb::TQuery& q) { q.Insert(); }, false},
        ChangeCase{"inserting_with_a_value", "ID = 1",
                   [](vdb::TQuery& q) {
                       q.Insert();
                       q.FieldByName("VALOR")->SetValue(0.0);
                   },
                   true},
        ChangeCase{"empty_result", "1 = 0", [](vdb::TQuery&) {}, false},
        ChangeCase{"inserting_into_empty_result", "1 = 0",
                   [](vdb::TQuery& q) {
                       q.Insert();
                       q.FieldByName("NOME")->SetValue("NOVO");
                   },
                   true},
        ChangeCase{"closed", "ID = 1", [](vdb::TQuery& q) { q.Close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A null pointer is a valid argument and means that there is nothing to save.
TEST(U_VORTAWithoutDatabase, NoQueryHoldsNoChange)
{
    EXPECT_FALSE(RegistroAlterado(nullptr));
}

// --- LerParametrosSessao ------------------------------------------------------------

TEST_F(U_VORTA, HostParametersAreReadOnceInTheirOrder)
{
    // The rows go in with n_value 3, 1, 2, 4 so that the expected text, ordered 1 to 4, cannot
    // come from the order of insertion.
    const QStringList insert = {"INSERT INTO vorta.vorta_session (name, c_value, n_value) VALUES (:n, :c, :v)"};
    execSql(insert, {{"n", "*BDE*LANGUAGE"}, {"c", "2"}, {"v", 3.0}});
    execSql(insert, {{"n", "*BDE*SERVER NAME"}, {"c", "/srv/vorta.db"}, {"v", 1.0}});
    // The marker stands twice in this name, and both must go: "*BDE*DEFAULT*BDE* COMPANY" becomes
    // "DEFAULT COMPANY".
    execSql(insert, {{"n", "*BDE*DEFAULT*BDE* COMPANY"}, {"c", "7"}, {"v", 2.0}});
    // A Null value still gives a line, with nothing after the equals sign.
    execSql(insert, {{"n", "*BDE*PASSWORD"}, {"c", Variant()}, {"v", 4.0}});
    // The marker in lower case does not match, so this row must be neither returned nor removed.
    execSql(insert, {{"n", "*bde*IGNORADO"}, {"c", "x"}, {"v", 0.0}});
    execSql(insert, {{"n", "USUARIO"}, {"c", "ANA"}, {"v", 0.0}});

    // Starts with old text to show that the argument is replaced, not appended to.
    QString parametros = QStringLiteral("valor anterior");
    LerParametrosSessao(parametros);
    EXPECT_EQ(parametros, QStringLiteral("SERVER NAME=/srv/vorta.db\r\nDEFAULT COMPANY=7\r\nLANGUAGE=2\r\nPASSWORD=\r\n"));

    // The first call removed the rows it returned, so a second one finds none and empties the
    // argument.
    LerParametrosSessao(parametros);
    EXPECT_EQ(parametros, QString());

    // Rows without the exact marker are not the host's parameters.
    EXPECT_EQ(selectColumn({"select name from vorta.vorta_session order by name"}, "name"),
              texts({"*bde*IGNORADO", "USUARIO"}));
}

// --- IIf ------------------------------------------------------------------------------

struct IIfCase {
    const char* name;
    Variant condition;
    const char* expected;
};

void PrintTo(const IIfCase& c, std::ostream* os) { *os << c.name; }

class ConditionalValue : public ::testing::TestWithParam<IIfCase> {};

TEST_P(ConditionalValue, PicksBySecondOrThirdArgument)
{
    EXPECT_EQ(IIf(GetParam().condition, Variant("DESC"), Variant("ASC")), Variant(GetParam().expected));
}

// The condition is converted to Boolean first: any number but zero counts as true, and so does the
// text "True".
INSTANTIATE_TEST_SUITE_P(Cases, ConditionalValue,
                         ::testing::Values(IIfCase{"true", true, "DESC"}, IIfCase{"false", false, "ASC"},
                                           IIfCase{"non_zero_number", 2.0, "DESC"},
                                           IIfCase{"zero", 0.0, "ASC"},
                                           IIfCase{"text_true", "True", "DESC"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoBooleanCase {
    const char* name;
    Variant condition;
    const char* message;
};

void PrintTo(const NoBooleanCase& c, std::ostream* os) { *os << c.name; }

class ConditionThatIsNoBoolean : public ::testing::TestWithParam<NoBooleanCase> {};

// As the platform's conversion to Boolean: a Null condition raises too.
TEST_P(ConditionThatIsNoBoolean, RaisesThePlatformsConversionError)
{
    // Only ConversionError is caught, so an exception of another type fails the test instead of
    // passing for the expected one.
    try {
        IIf(GetParam().condition, Variant("DESC"), Variant("ASC"));
        FAIL() << "no error";
    } catch (const vdb::ConversionError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

// Null is not taken as false here, and a text that spells no Boolean raises as well; the message
// names the type that was given.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionThatIsNoBoolean,
    ::testing::Values(NoBooleanCase{"null", Variant(), "Could not convert variant of type (Null) into type (Boolean)"},
                      NoBooleanCase{"other_text", Variant("talvez"),
                                    "Could not convert variant of type (String) into type (Boolean)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
