/*
 * Calls the exported DBSync the way a host would and checks what it leaves behind in the module:
 * the parameters and handle of Database1, the active language, open data sets and the engine's
 * last error. Most tests put parameter rows into the host's session table, call DBSync with the
 * host's handle and compare both sides afterwards. The rows must be written before the call,
 * because DBSync consumes them. Language results are read from the data module's dispatcher and
 * from a small form whose captions follow it.
 */
#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"

#include "TDatabase.h"
#include "TQuery.h"
#include "TSpeedButton.h"
#include "TsiLang.h"

#include <array>

namespace {

using moduletest::AttachedModuleTest;
using moduletest::ErrorDialogSeen;
using moduletest::ModuleTest;
using namespace testsupport;
using vdb::Variant;

// A screen that takes part in translation as the framework's screens do;
// its Spanish and English texts are in moduletest_es.ts and moduletest_en.ts.
class TF_ModuleLangSample : public TForm {
public:
    // Ties the form and its button to the data module's dispatcher, so a language change there
    // rewrites both captions. DataModule_Library must already exist, as the constructor
    // dereferences it.
    explicit TF_ModuleLangSample(TComponentOwner* owner) : TForm(owner)
    {
        setObjectName(QStringLiteral("F_ModuleLangSample"));
        SetCaption(QStringLiteral("Mix de Cortes"));
        B_Sair = new TSpeedButton(this, QStringLiteral("B_Sair"));
        B_Sair->SetCaption(QStringLiteral("&Sair"));
        siLang = new TsiLang(this, DataModule_Library->siLangDispatcher_Main, QStringLiteral("TF_ModuleLangSample"));
        siLang->AddComponent(this);
        siLang->AddComponent(B_Sair);
    }

    // Form caption first, button second: the same order as the rows of textsInLanguage, so the
    // lists can be compared whole.
    QStringList Texts() const { return {Caption(), B_Sair->Caption()}; }

    TSpeedButton* B_Sair;
    TsiLang* siLang;
};

// The sample's texts by language number (1 Portuguese, 2 Spanish, 3 English).
const std::array<QStringList, 4> textsInLanguage = {
    QStringList{},
    QStringList{"Mix de Cortes", "&Sair"},
    QStringList{"Mezcla de Cortes", "&Salir"},
    QStringList{"Cut Mix", "E&xit"},
};

int activeLanguage()
{
    return DataModule_Library->siLangDispatcher_Main->ActiveLanguage();
}

TEST_F(ModuleTest, HostParametersReplaceTheDesignTimeOnesAndAreReadOnce)
{
    vdb::TDatabase* database = DataModule_Library->Database1;
    // Proves the design-time lines are present beforehand; without this, their absence after
    // DBSync would not show a replacement.
    ASSERT_EQ(vdb::paramValue(database->Params, QStringLiteral("NET PROTOCOL")), QStringLiteral("TNS"));
    // Written out of order: the row order comes from n_value.
    host->writeParameter(QStringLiteral("USER NAME"), QStringLiteral("vorta"), 2);
    // Inserted second but numbered 1, so it must come first in Params.
    host->writeParameter(QStringLiteral("SERVER NAME"), host->path(), 1);
    host->writeParameter(QStringLiteral("LANGUAGE"), QStringLiteral("2"), 3);
    // The name lacks the *BDE* mark of a parameter row, so the row must stay out of Params and
    // survive the call.
    host->exec(QStringLiteral("insert into vorta.vorta_session (name, c_value, n_value) values ('OUTRO', 'x', 9)"));

    DBSync(0, host->handle(), 0);

    // Comparing the whole list catches a wrong order as well as a design-time line that was merged
    // in instead of replaced.
    EXPECT_EQ(database->Params,
              (QStringList{"SERVER NAME=" + host->path(), "USER NAME=vorta", "LANGUAGE=2"}));
    EXPECT_EQ(database->Handle(), host->handle());
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(host->parameterRows(), 0);
    // The module now works in the host's session: it sees the host's own row.
    EXPECT_EQ(selectValue(QStringLiteral("select c_value from vorta.vorta_session where name = 'OUTRO'")),
              Variant("x"));
}

TEST_F(ModuleTest, DBSyncClearsTheLastErrorOfTheEngineWhenItSucceeds)
{
    // The failing select leaves an error text behind; if the text were empty already, finding it
    // empty after DBSync would prove nothing.
    ASSERT_EQ(vdb_exec(host->handle(), "select * from TABELA_QUE_NAO_EXISTE"), -1);
    ASSERT_STRNE(vdb_last_error(), "");

    DBSync(0, host->handle(), 0);

    EXPECT_STREQ(vdb_last_error(), "");
    EXPECT_EQ(DataModule_Library->Database1->Handle(), host->handle());
}

// The first DBSync uses up the LANGUAGE row, so the second finds none: Params becomes empty and
// the language goes from 3 back to 1. The screen is opened between the two calls to show that an
// open form follows the fallback too.
TEST_F(AttachedModuleTest, ASecondDBSyncWithoutNewRowsEmptiesTheParametersAndFallsBackToPortuguese)
{
    host->writeParameter(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 1);
    DBSync(0, host->handle(), 0);
    ASSERT_EQ(activeLanguage(), 3);
    auto* screen = CreateForm<TF_ModuleLangSample>(&Application());
    screen->Show();
    ASSERT_EQ(screen->Texts(), textsInLanguage[3]);

    DBSync(0, host->handle(), 0);

    EXPECT_TRUE(DataModule_Library->Database1->Params.isEmpty());
    EXPECT_EQ(activeLanguage(), 1);
    EXPECT_EQ(screen->Texts(), textsInLanguage[1]);
}

// One language case. The numbers before and after also index textsInLanguage, so they must stay
// within 1 to 3.
struct LanguageCase {
    const char* name;
    const char* parameter;   // nullptr: the host writes no such row
    Variant value;
    int before;              // language active before DBSync
    int after;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class LanguageParameter : public ModuleTest, public ::testing::WithParamInterface<LanguageCase> {};

// An open screen follows the language at once; the texts it shows are those
// of the language that is active afterwards.
TEST_P(LanguageParameter, SelectsTheLanguageOfOpenScreens)
{
    const LanguageCase& c = GetParam();
    auto* screen = CreateForm<TF_ModuleLangSample>(&Application());
    uitest::showActive(screen);
    // Set directly on the dispatcher, with the screen already open. The assertion that follows
    // makes sure the screen tracks the dispatcher before DBSync is judged by it.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.before);
    ASSERT_EQ(screen->Texts(), textsInLanguage[size_t(c.before)]);
    // A null parameter writes no row at all, whereas an empty Variant writes a row without a
    // value; the cases "missing" and "empty" keep the two apart.
    if (c.parameter) host->writeParameter(QString::fromLatin1(c.parameter), c.value, 1);

    DBSync(0, host->handle(), 0);

    EXPECT_EQ(activeLanguage(), c.after);
    EXPECT_EQ(screen->Texts(), textsInLanguage[size_t(c.after)]);
}

// Two kinds of unusable value behave differently. Text that is no integer, or no value, selects
// Portuguese: "2.5" with 3 active ends at 1. An integer outside 1 to 3 changes nothing: "4" with 3
// active stays at 3. These cases start from a language other than 1, so that falling back and
// keeping can be told apart.
INSTANTIATE_TEST_SUITE_P(
    DBSync, LanguageParameter,
    ::testing::Values(LanguageCase{"spanish", "LANGUAGE", "2", 1, 2},
                      LanguageCase{"english_written_in_lower_case", "language", "3", 1, 3},
                      LanguageCase{"portuguese_after_english", "LANGUAGE", "1", 3, 1},
                      LanguageCase{"not_an_integer", "LANGUAGE", "ingles", 3, 1},
                      LanguageCase{"fraction", "LANGUAGE", "2.5", 3, 1},
                      LanguageCase{"empty", "LANGUAGE", Variant(), 3, 1},
                      LanguageCase{"missing", nullptr, Variant(), 3, 1},
                      LanguageCase{"above_the_range_keeps_english", "LANGUAGE", "4", 3, 3},
                      LanguageCase{"zero_keeps_spanish", "LANGUAGE", "0", 2, 2},
                      LanguageCase{"negative_keeps_spanish", "LANGUAGE", "-1", 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's company is 5 and the parameter row says 7. Still finding 5 shows that a default
// company is not applied to a session taken over from the host, unlike one the module opens
// itself.
TEST_F(ModuleTest, AttachingKeepsTheHostsSessionAsTheHostPreparedIt)
{
    host->prepareSession(5);
    host->writeParameter(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"), 1);

    DBSync(0, host->handle(), 0);

    // No company, role or national-language statement of the module ran.
    EXPECT_EQ(EmpresaAtual(), Variant(5));
    EXPECT_EQ(selectValue(QStringLiteral("select count(*) from VORTA.PKG_VORTA_ESTADO where NAME like 'NLS%'")),
              Variant(0));
}

// The data set is opened on the attached connection first; handing over the same handle again must
// still close it.
TEST_F(AttachedModuleTest, AFurtherDBSyncClosesTheDataSetsOfTheConnection)
{
    const auto mixes = openQuery({QStringLiteral("select * from VORTA_PCP.MIX_CORTE")});
    ASSERT_TRUE(mixes->Active());

    DBSync(0, host->handle(), 0);

    EXPECT_FALSE(mixes->Active());
    EXPECT_EQ(DataModule_Library->Database1->Handle(), host->handle());
    // Closing only forgot the handle: the host's database is still open.
    EXPECT_EQ(host->value(QStringLiteral("select count(*) from dual")), Variant(1));
}

struct UnknownHandleCase {
    const char* name;
    // A function instead of a value, because a closed handle can be made only at run time, from
    // the path of the running test's host.
    vdb_handle (*handle)(const moduletest::HostDatabase& host);
};

void PrintTo(const UnknownHandleCase& c, std::ostream* os) { *os << c.name; }

class UnknownHandle : public AttachedModuleTest, public ::testing::WithParamInterface<UnknownHandleCase> {};

// Nothing is thrown at the host: the failure stops DBSync, is shown in the
// plain error box (the host's default handling, not the error dialog) and
// is the engine's last error, which the host reads.
TEST_P(UnknownHandle, StopsDBSyncShowsTheFailureAndLeavesItAsTheLastError)
{
    const vdb_handle unknown = GetParam().handle(*host);
    // This row is a marker: if DBSync went on after the failure, the row would be gone and the
    // language would be 3.
    host->writeParameter(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 1);
    MessageResponder responder;
    ErrorDialogSeen dialog;
    // Set up before the call, since a modal dialog would hold DBSync until something closed it.
    moduletest::readModalErrorDialog(dialog);

    EXPECT_NO_THROW(DBSync(0, unknown, 0));

    // Copied at once, because later engine calls may replace the text.
    const QString lastError = QString::fromUtf8(vdb_last_error());
    EXPECT_TRUE(lastError.contains(QStringLiteral("handle"))) << lastError.toStdString();
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Text, lastError);
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
    EXPECT_EQ(dialog.times, 0);
    // The earlier attachment is not kept: after the failure Database1 is closed and holds no
    // handle.
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    EXPECT_EQ(DataModule_Library->Database1->Handle(), nullptr);
    // The later steps did not run: the host's rows are still there.
    EXPECT_EQ(host->parameterRows(), 1);
    EXPECT_EQ(activeLanguage(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    DBSync, UnknownHandle,
    ::testing::Values(UnknownHandleCase{"never_opened",
                                        [](const moduletest::HostDatabase&) {
                                            return reinterpret_cast<vdb_handle>(quintptr(0x7fffffff));
                                        }},
                      UnknownHandleCase{"closed_by_the_host",
                                        [](const moduletest::HostDatabase& host) {
                                            // Opens a second connection to the host's database and
                                            // closes it, which gives a value that was once valid
                                            // while the host's own handle stays usable.
                                            const QByteArray params =
                                                mixcorte::server::connectionParams(host.path()).join(u'\n').toUtf8();
                                            const vdb_handle other = vdb_open("ORACLE", params.constData());
                                            vdb_close(other);
                                            return other;
                                        }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
