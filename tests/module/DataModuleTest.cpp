/*
 * Checks the module's data module in four areas: the connection it opens and prepares itself, its
 * design-time parameters, the grid style sheets, and the translation file read while it loads. The
 * tests work on the shared DataModule_Library. Database1 opens with the first query, so parameters
 * and configuration have to be set before anything is asked. What is read at load, such as
 * environment values and the translation file, has to be in place before the module starts.
 */
#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"

#include "Config.h"
#include "TDatabase.h"
#include "TcxLocalizer.h"
#include "TcxStyleRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <optional>
#include <unistd.h>

namespace {

using moduletest::ModuleTest;
using namespace testsupport;
using vdb::Variant;

// --- the module opens its connection on its own ------------------------------------

void setDefaultCompany(const char* value)
{
    QStringList& params = DataModule_Library->Database1->Params;
    // Removing the old line first leaves at most one DEFAULT COMPANY entry. A null value then adds
    // none, while an empty string adds the key with nothing after the equals sign. Call it before
    // the connection opens, because the company is set during the opening.
    params.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("DEFAULT COMPANY=")); });
    if (value) params << QStringLiteral("DEFAULT COMPANY=") + QString::fromLatin1(value);
}

// Asks through the module's connection, unlike host->value, and so sees the settings of the
// module's session.
Variant sessionSetting(const char* name)
{
    return selectValue(QStringLiteral("select c_value from VORTA.PKG_VORTA_ESTADO where NAME = :n"),
                       {{QStringLiteral("n"), QString::fromLatin1(name)}});
}

struct CompanyCase {
    const char* name;
    const char* defaultCompany;   // nullptr: no such parameter
    int expected;
};

void PrintTo(const CompanyCase& c, std::ostream* os) { *os << c.name; }

class OwnConnection : public ModuleTest, public ::testing::WithParamInterface<CompanyCase> {};

// EmpresaAtual is the first query here and makes Database1 open, so the parameter has to be
// changed before it.
TEST_P(OwnConnection, PreparesItsSessionWithTheDefaultCompany)
{
    setDefaultCompany(GetParam().defaultCompany);

    EXPECT_EQ(EmpresaAtual(), Variant(GetParam().expected));

    vdb::TDatabase* database = DataModule_Library->Database1;
    EXPECT_TRUE(database->Connected());
    // Connected with a null handle marks a connection of the module's own; after DBSync the handle
    // would be the host's.
    EXPECT_EQ(database->Handle(), nullptr);
    EXPECT_EQ(sessionSetting("NLS_DATE_FORMAT"), Variant("DD/MM/YYYY"));
    EXPECT_EQ(sessionSetting("NLS_LANGUAGE"), Variant("BRAZILIAN PORTUGUESE"));
    // A session of its own: the host's session has no current company.
    EXPECT_TRUE(host->value(QStringLiteral("select VORTA.PKG_VORTA.GET_EMPRESA from dual")).isNull());
}

// A missing, empty or non-numeric company falls back to 1, which is also the design-time value.
// The case with 7 is therefore the one that proves the parameter is read.
INSTANTIATE_TEST_SUITE_P(Database1, OwnConnection,
                         ::testing::Values(CompanyCase{"seven", "7", 7},
                                           CompanyCase{"design_time_value", "1", 1},
                                           CompanyCase{"missing", nullptr, 1},
                                           CompanyCase{"empty", "", 1},
                                           CompanyCase{"not_a_number", "sete", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleTest, EveryOpeningOfItsOwnPreparesTheSessionAgain)
{
    setDefaultCompany("7");
    ASSERT_EQ(EmpresaAtual(), Variant(7));
    // Moves the open session to company 9 without touching the parameter, so the two now differ.
    execSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:e); END;")}, {{QStringLiteral("e"), 9}});
    ASSERT_EQ(EmpresaAtual(), Variant(9));

    // Ends the session and its company 9 with it; the next query opens a new one, which takes 7
    // from the parameter again.
    DataModule_Library->Database1->Close();

    EXPECT_EQ(EmpresaAtual(), Variant(7));
}

TEST_F(ModuleTest, WrongRolePasswordFailsTheOpeningWithTheEnginesErrorAndStopsThere)
{
    const QString wrong = QStringLiteral("SENHAERRADA0000000000000000000");
    // Kept so that the end of the test can put it back and show that the opening then succeeds.
    const QString rolePassword = vdb::configValue(QStringLiteral("ROLE_PASSWORD"));
    vdb::setConfigValue(QStringLiteral("ROLE_PASSWORD"), wrong);
    setDefaultCompany("7");
    // The host runs the same statement with the same wrong password, which supplies the engine's
    // own message to compare with instead of a text fixed in the test.
    const QString engineError = databaseErrorOf(
        [&] { host->exec(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + wrong); });
    // An empty text would mean the host's statement had succeeded, and the comparisons below would
    // then accept an opening without any error.
    ASSERT_FALSE(engineError.isEmpty());

    EXPECT_EQ(databaseErrorOf([] { EmpresaAtual(); }), engineError);

    // The half-prepared connection was closed again: the next question
    // opens it anew and fails the same way, instead of running without role
    // and company.
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    EXPECT_EQ(databaseErrorOf([] { EmpresaAtual(); }), engineError);
    EXPECT_FALSE(DataModule_Library->Database1->Connected());

    // With the right password the module's session is prepared whole.
    vdb::setConfigValue(QStringLiteral("ROLE_PASSWORD"), rolePassword);
    // The module was not reloaded in between, so this also shows that the role password is looked
    // up at each opening and not kept from the load.
    EXPECT_EQ(EmpresaAtual(), Variant(7));
    EXPECT_EQ(sessionSetting("NLS_DATE_FORMAT"), Variant("DD/MM/YYYY"));
}

// --- design-time parameters -------------------------------------------------------------

TEST_F(ModuleTest, DesignTimeParametersAreTheDriversSettingsWithTheConfiguredValues)
{
    // The list is compared whole, order included. The server name comes from the host's path, user
    // name and password from the configuration; the other lines are fixed.
    EXPECT_EQ(DataModule_Library->Database1->Params,
              (QStringList{"SERVER NAME=" + host->path(), "NET PROTOCOL=TNS", "OPEN MODE=READ/WRITE",
                           "SCHEMA CACHE SIZE=8", "LANGDRIVER=BLLT1PT0", "SQLQRYMODE=SERVER",
                           "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
                           "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
                           "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE", "ROWSET SIZE=20", "BLOBS TO CACHE=6144",
                           "BLOB SIZE=8192", "USER NAME=" + vdb::configValue(QStringLiteral("USER_NAME")),
                           "PASSWORD=" + vdb::configValue(QStringLiteral("PASSWORD")), "DEFAULT COMPANY=1"}));
    const vdb::TDatabase* database = DataModule_Library->Database1;
    EXPECT_EQ(database->DatabaseName(), QStringLiteral("Data_Base"));
    EXPECT_EQ(database->DriverName, QStringLiteral("ORACLE"));
    EXPECT_FALSE(database->LoginPrompt);
    // Loading the module fills in the parameters but opens nothing.
    EXPECT_FALSE(database->Connected());
}

// A configured value with a line break would add a parameter line of its
// own; it is left out and reported at load, and loading goes on.
TEST_F(ModuleTest, ConfiguredValueWithALineBreakAddsNoParameterLine)
{
    // The fixture has already loaded the module, and configured values enter the parameters at
    // load. It must be shut down and started again for the changed environment to count.
    LibExit();
    // If the line break were let through, the second half would become a parameter line of its own
    // and ask for company 7.
    qputenv("MIXCORTE_PASSWORD", "segredo\nDEFAULT COMPANY=7");
    MessageResponder responder;

    mixcorte::StartUp();
    // Removed straight after the load, before the first assertion that could leave the test, so
    // that later tests in this process do not inherit it.
    qunsetenv("MIXCORTE_PASSWORD");

    ASSERT_NE(DataModule_Library, nullptr);
    const QStringList& params = DataModule_Library->Database1->Params;
    // The key stays in the list with an empty value; the configured text is dropped whole, not cut
    // at the break.
    EXPECT_TRUE(params.contains(QStringLiteral("PASSWORD="))) << params.join(u'|').toStdString();
    EXPECT_EQ(vdb::paramValue(params, QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    // The full design-time list has 21 lines; an injected one would make it 22.
    EXPECT_EQ(params.size(), 21);
    ASSERT_EQ(responder.Calls().size(), 1u);
    EXPECT_EQ(responder.Calls()[0].Type, mtError);
    EXPECT_TRUE(responder.Calls()[0].Text.contains(QStringLiteral("PASSWORD"))) << responder.Calls()[0].Text.toStdString();
}

// --- grid style sheets -------------------------------------------------------------------

struct StyleCase {
    const char* element;
    const char* style;
    QColor background;
    std::optional<QColor> text;   // none: the view's own
    const char* font;
    int points;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.element; }

class GridStyleSheets : public ModuleTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(GridStyleSheets, GiveEachElementItsStyle)
{
    const StyleCase& c = GetParam();
    const TcxStyleRepository* repository = DataModule_Library->Main_StyleRepository;
    // BandHeader is defined in the sheet Default2 alone. For the sheet Default the test expects a
    // null style and goes on to the next sheet.
    const bool bandedOnly = QLatin1String(c.element) == QLatin1String("BandHeader");

    for (const char* sheetName : {"Default", "Default2"}) {
        SCOPED_TRACE(sheetName);
        const TcxGridTableViewStyleSheet* sheet = repository->StyleSheet(QLatin1String(sheetName));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Caption, QStringLiteral("Windows Standard"));
        const TcxStyle* style = sheet->Style(QLatin1String(c.element));
        if (bandedOnly && QLatin1String(sheetName) == QLatin1String("Default")) {
            EXPECT_EQ(style, nullptr);
            continue;
        }
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Name, QLatin1String(c.style));
        // Compares pointers: the sheet must refer to the repository's own style object, not to an
        // equal copy.
        EXPECT_EQ(style, repository->Style(QLatin1String(c.style)));
        EXPECT_EQ(style->Color, std::optional<QColor>(c.background));
        // Both sides are optional, so an element without a text colour, such as Header, must have
        // none set; black would not do.
        EXPECT_EQ(style->TextColor, c.text);
        ASSERT_TRUE(style->Font.has_value());
        EXPECT_EQ(style->Font->family(), QLatin1String(c.font));
        EXPECT_EQ(style->Font->pointSize(), c.points);
    }
}

// Background of Footer, Indicator and BandHeader, and text colour of Group.
const QColor face(0xD4, 0xD0, 0xC8);
// Background of Inactive and Selection, and text colour of Preview.
const QColor selectionBlue(0x0A, 0x24, 0x6A);

// The twelve cases cover cxStyle1 to cxStyle12, though the style numbers do not follow the order
// of the elements. BandHeader alone departs from Verdana 8.
INSTANTIATE_TEST_SUITE_P(
    DataModule, GridStyleSheets,
    ::testing::Values(StyleCase{"Content", "cxStyle1", Qt::white, QColor(Qt::black), "Verdana", 8},
                      StyleCase{"ContentEven", "cxStyle2", QColor(0xF1, 0xF0, 0xED), QColor(Qt::black), "Verdana", 8},
                      StyleCase{"ContentOdd", "cxStyle3", Qt::white, QColor(Qt::black), "Verdana", 8},
                      StyleCase{"Inactive", "cxStyle8", selectionBlue, QColor(Qt::white), "Verdana", 8},
                      StyleCase{"Selection", "cxStyle11", selectionBlue, QColor(Qt::white), "Verdana", 8},
                      StyleCase{"Footer", "cxStyle4", face, QColor(Qt::black), "Verdana", 8},
                      StyleCase{"Group", "cxStyle5", QColor(0x80, 0x80, 0x80), face, "Verdana", 8},
                      StyleCase{"GroupByBox", "cxStyle6", QColor(0x3A, 0x6E, 0xA5), QColor(Qt::white), "Verdana", 8},
                      StyleCase{"Header", "cxStyle7", QColor(0xDE, 0xDE, 0xBC), std::nullopt, "Verdana", 8},
                      StyleCase{"Indicator", "cxStyle9", face, QColor(Qt::black), "Verdana", 8},
                      StyleCase{"Preview", "cxStyle10", Qt::white, selectionBlue, "Verdana", 8},
                      StyleCase{"BandHeader", "cxStyle12", face, QColor(Qt::black), "Tahoma", 10}),
    [](const auto& info) { return std::string(info.param.element); });

// --- the grid layer's translation file ----------------------------------------------

// The translation file next to the test program for the length of one test.
// Tests of this program that CTest runs side by side take turns through a
// lock file; whatever stood at that path before is put back afterwards.
class TranslationFileSlot {
public:
    TranslationFileSlot()
        : folder_(QCoreApplication::applicationDirPath()),
          path_(folder_ + u'/' + QLatin1String(TDataModule_Library::TranslationFileName)),
          lock_(path_ + QStringLiteral(".lock"))
    {
        // Waits while another process holds the lock and returns false when it cannot be taken at
        // all. Nothing at path_ may be touched before this point. Throwing here also means the
        // destructor does not run, so a file belonging to another test is left alone.
        if (!lock_.lock()) throw std::runtime_error("the translation file's lock cannot be taken");
        if (QFileInfo::exists(path_)) {
            // The process number keeps the saved name apart from that of other test processes. An
            // empty saved_ later means there was nothing to put back.
            saved_ = path_ + QStringLiteral(".saved-%1").arg(QCoreApplication::applicationPid());
            QFile::rename(path_, saved_);
        }
    }

    // Clears the path and restores the earlier file while the lock is still held: lock_ is a
    // member, so it is released after this body has finished.
    ~TranslationFileSlot()
    {
        // The Unreadable case leaves the file without any permissions, so owner access is given
        // back before the removal.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        // One of the cases puts a directory at this path, which QFile::remove would not delete.
        if (QFileInfo(path_).isDir())
            QDir(path_).removeRecursively();
        else
            QFile::remove(path_);
        // Comes last because QFile::rename does not overwrite; anything still at path_ would keep
        // the saved file from returning.
        if (!saved_.isEmpty()) QFile::rename(saved_, path_);
    }

    // A copy would clear and restore the same path a second time when it is destroyed.
    TranslationFileSlot(const TranslationFileSlot&) = delete;
    TranslationFileSlot& operator=(const TranslationFileSlot&) = delete;

    const QString& path() const { return path_; }

    void write(const QByteArray& content) const
    {
        // Opening with WriteOnly truncates what was there. The file is closed when this method
        // returns, so the content is complete before the module loads and reads it.
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw std::runtime_error("the translation file cannot be written");
    }

private:
    // Members are initialised in the order of declaration: path_ is built from folder_ and lock_
    // from path_, so these three must keep their order.
    QString folder_;
    QString path_;
    QLockFile lock_;
    QString saved_;
};

// Directory and Unreadable both mean that something exists at the path but cannot be read, which
// is reported; None is a normal state and stays silent.
enum class FileKind { None, Text, Directory, Unreadable };

struct GridFileCase {
    const char* name;
    FileKind kind;
    // Used for the kind Text alone; the Unreadable case writes threeLanguages whatever stands
    // here.
    const char* content;
    const char* noDataText;   // nullptr: the built-in text stays
};

void PrintTo(const GridFileCase& c, std::ostream* os) { *os << c.name; }

// Passed as the default to cxGetResourceString, so getting it back means that no translation was
// found for the key.
const char* const builtIn = "<built-in>";

// Spanish stands in the middle and each section has its own text, so the result shows which
// section was taken.
const char* const threeLanguages = "; grid texts\n"
                                   "[Portuguese]\n"
                                   "scxGridNoDataInfoText=<Nenhum dado para exibir>\n"
                                   "[Spanish]\n"
                                   "scxGridNoDataInfoText=<No hay datos para mostrar>\n"
                                   "[English]\n"
                                   "scxGridNoDataInfoText=<Nothing here>\n";

// Holds a single section, which must be used even though there is no second one to choose.
const char* const oneLanguage = "[Spanish]\n"
                                "scxGridNoDataInfoText=<No hay datos para mostrar>\n";

// The file is read while the module loads, so each case places it before the
// start-up block runs. A responder records the boxes of that loading.
class GridTranslationFile : public moduletest::ModuleTest, public ::testing::WithParamInterface<GridFileCase> {
protected:
    void SetUp() override
    {
        const GridFileCase& c = GetParam();
        // Root can read a file whatever its permissions, so the case could not fail as intended.
        // The skip returns from SetUp before the module is loaded.
        if (c.kind == FileKind::Unreadable && geteuid() == 0) GTEST_SKIP() << "root reads every file";
        switch (c.kind) {
        case FileKind::None:
            break;
        case FileKind::Text:
            slot.write(c.content);
            break;
        case FileKind::Directory:
            QDir().mkdir(slot.path());
            break;
        case FileKind::Unreadable:
            slot.write(threeLanguages);
            // Taken away after writing, since the file could not be opened for writing without
            // them.
            QFile::setPermissions(slot.path(), {});
            break;
        }
        // Has to come last: this loads the module, and a file placed afterwards would not be read.
        ModuleTest::SetUp();
    }

    // As members, the slot and the responder exist before SetUp runs and outlive TearDown. The
    // path is therefore locked and cleared before a case fills it, and boxes shown during loading
    // are caught.
    TranslationFileSlot slot;
    MessageResponder responder;
};

TEST_P(GridTranslationFile, DecidesTheGridTextsAndNeverStopsTheLoading)
{
    const GridFileCase& c = GetParam();
    const bool unreadable = c.kind == FileKind::Directory || c.kind == FileKind::Unreadable;

    ASSERT_NE(DataModule_Library, nullptr);
    // The text from the file is expected when the case names one, otherwise the default that was
    // passed in.
    EXPECT_EQ(cxGetResourceString("scxGridNoDataInfoText", QString::fromLatin1(builtIn)),
              QString::fromUtf8(c.noDataText ? c.noDataText : builtIn));
    EXPECT_EQ(DataModule_Library->cxLocalizer->Active(), c.noDataText != nullptr);
    if (unreadable) {
        // Exactly one error box, naming the path, and the module is loaded all the same.
        ASSERT_EQ(responder.Calls().size(), 1u);
        EXPECT_EQ(responder.Calls()[0].Type, mtError);
        EXPECT_TRUE(responder.Calls()[0].Text.contains(slot.path())) << responder.Calls()[0].Text.toStdString();
    } else {
        EXPECT_TRUE(responder.Calls().empty());
    }
}

// A missing file and an unreadable one both leave the built-in text and an inactive localizer;
// what separates them is the number of boxes, none against one.
INSTANTIATE_TEST_SUITE_P(
    DataModuleCreate, GridTranslationFile,
    ::testing::Values(GridFileCase{"no_file", FileKind::None, nullptr, nullptr},
                      GridFileCase{"second_language_of_three", FileKind::Text, threeLanguages,
                                   "<No hay datos para mostrar>"},
                      GridFileCase{"only_language", FileKind::Text, oneLanguage, "<No hay datos para mostrar>"},
                      GridFileCase{"directory_of_that_name", FileKind::Directory, nullptr, nullptr},
                      GridFileCase{"unreadable_file", FileKind::Unreadable, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
