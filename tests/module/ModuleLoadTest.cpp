// libmixcorte.so as a host sees it: loaded with dlopen, driven through its
// exports, unloaded; and the host program mixcorte-host run as a user runs
// it. This program links the data engine, the server side and Qt only, never
// the module's code, exactly as a host does.

#include "../common/EnvironmentGuard.h"
#include "HostSession.h"
#include "LoadedModule.h"
#include "MixCorteExports.h"

#include "Config.h"
#include "DemoDatabase.h"
#include "Driver.h"
#include "FormatSettings.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "vdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

const char* const loadAndUnloadFlag = "--load-and-unload";
const char* const childFinished = "child finished";

// Opens the database at `path` as a host does, with the configured user;
// nullptr when the engine refuses.
vdb_handle openAsHost(const QString& path)
{
    const QByteArray params = mixcorte::server::connectionParams(path).join(u'\n').toUtf8();
    return vdb_open("ORACLE", params.constData());
}

// A fresh demo database made by mixcorte-createdb in a folder of its own.
// While it lives, MIXCORTE_CONFIG names a configuration file there, for this
// process and the processes it starts.
class DemoDatabase {
public:
    DemoDatabase()
    {
        if (!folder_.isValid()) throw std::runtime_error("no temporary folder");
        environment_.set("MIXCORTE_CONFIG", folder_.filePath(QStringLiteral("mixcorte.conf")));
        path_ = folder_.filePath(QStringLiteral("demo.db"));
        QProcess createdb;
        createdb.start(QStringLiteral(MIXCORTE_CREATEDB), {QStringLiteral("--database"), path_});
        if (!createdb.waitForFinished(-1) || createdb.exitCode() != 0)
            throw std::runtime_error("mixcorte-createdb failed: " + createdb.readAllStandardError().toStdString());
    }

    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    const QString& path() const { return path_; }
    QString folder() const { return folder_.path(); }


private:
    testsupport::EnvironmentGuard environment_;
    QTemporaryDir folder_;
    QString path_;
};

vdb::Variant hostValue(vdb_handle handle, const QString& sql)
{
    const std::unique_ptr<vdb::Cursor> cursor = vdb::Session::Default().ConnectionOf(handle)->open(sql, {});
    return cursor->next() ? cursor->value(0) : vdb::Variant();
}

vdb::TDatabase* moduleConnection()
{
    return vdb::Session::Default().FindDatabase(QStringLiteral("Data_Base"));
}

TEST(LoadedModule, HostDrivesItThroughItsExportsAndKeepsItsDatabase)
{
    DemoDatabase database;
    const vdb_handle handle = openAsHost(database.path());
    ASSERT_NE(handle, nullptr) << vdb_last_error();
    ASSERT_EQ(vdb_exec(handle, "insert into vorta.vorta_session (name, c_value, n_value) "
                               "values ('*BDE*LANGUAGE', '2', 1)"),
              0);

    LoadedModule module(QStringLiteral(MIXCORTE_MODULE));
    // The start-up block ran at load: the module's connection exists, closed.
    ASSERT_NE(moduleConnection(), nullptr);
    EXPECT_FALSE(moduleConnection()->Connected());
    const auto dbSync = module.resolve<DBSyncProc>("DBSync");
    const auto libExit = module.resolve<LibExitProc>("LibExit");
    ASSERT_NE(dbSync, nullptr);
    ASSERT_NE(libExit, nullptr);
    // Only the exports are visible, nothing of the module's own code.
    EXPECT_EQ(module.symbol("_ZN9mixcorte7StartUpEv"), nullptr);

    dbSync(0, handle, 0);

    EXPECT_EQ(moduleConnection()->Handle(), handle);
    EXPECT_EQ(moduleConnection()->Params, QStringList{QStringLiteral("LANGUAGE=2")});
    EXPECT_EQ(hostValue(handle, QStringLiteral("select count(*) from vorta.vorta_session")), vdb::Variant(0));

    libExit();
    EXPECT_EQ(moduleConnection(), nullptr);
    module.unload();

    EXPECT_EQ(hostValue(handle, QStringLiteral("select count(*) from dual")), vdb::Variant(1));
    vdb_close(handle);
}

// What the host's session writes for the module is what the module's
// connection takes in DBSync, in the order written: the server, the user,
// the company and the language.
TEST(LoadedModule, TakesTheParametersTheHostsSessionWrote)
{
    DemoDatabase database;
    HostSession session(database.path());
    session.prepare(1);
    session.writeModuleParameters(3, 42);

    LoadedModule module(QStringLiteral(MIXCORTE_MODULE));
    const auto dbSync = module.resolve<DBSyncProc>("DBSync");
    const auto libExit = module.resolve<LibExitProc>("LibExit");
    ASSERT_NE(dbSync, nullptr);
    ASSERT_NE(libExit, nullptr);
    dbSync(0, session.handle(), 0);

    EXPECT_EQ(moduleConnection()->Params,
              (QStringList{QStringLiteral("SERVER NAME=") + database.path(),
                           QStringLiteral("USER NAME=") + vdb::configParameterValue(QStringLiteral("USER_NAME")),
                           QStringLiteral("DEFAULT COMPANY=42"), QStringLiteral("LANGUAGE=3")}));
    libExit();
    module.unload();
}

// A date read on the module's connection and on one of the host's own.
QString dateText(const QString& alias)
{
    vdb::TQuery query;
    query.DatabaseName = alias;
    query.SetSQL(QStringLiteral("select TO_DATE('05/03/2024', 'DD/MM/YYYY') D from dual"));
    query.Open();
    return query.FieldByName(QStringLiteral("D"))->AsString();
}

// A host whose own date format is not the module's: after the module has
// loaded and attached, the host's datasets keep the host's format and the
// module's show dates in "dd/mm/yyyy".
TEST(LoadedModule, ShowsDatesInItsOwnFormatAndLeavesTheHostsAlone)
{
    DemoDatabase database;
    const vdb::FormatSettings before = vdb::FormatSettings::defaults();
    vdb::FormatSettings american = before;
    american.shortDateFormat = QStringLiteral("mm/dd/yyyy");
    vdb::FormatSettings::setDefaults(american);
    const vdb_handle handle = openAsHost(database.path());
    ASSERT_NE(handle, nullptr) << vdb_last_error();
    vdb::TDatabase hostDatabase;
    hostDatabase.SetDatabaseName(QStringLiteral("HOST_DB"));
    hostDatabase.SetHandle(handle);

    {
        LoadedModule module(QStringLiteral(MIXCORTE_MODULE));
        module.resolve<DBSyncProc>("DBSync")(0, handle, 0);

        EXPECT_EQ(dateText(QStringLiteral("Data_Base")), QStringLiteral("05/03/2024"));
        EXPECT_EQ(dateText(QStringLiteral("HOST_DB")), QStringLiteral("03/05/2024"));
        EXPECT_EQ(vdb::FormatSettings::defaults().shortDateFormat, QStringLiteral("mm/dd/yyyy"));
        module.resolve<LibExitProc>("LibExit")();
    }

    vdb::FormatSettings::setDefaults(before);
    hostDatabase.SetHandle(nullptr);
    vdb_close(handle);
}

// Load, use, unload and load again in one process: the second load starts
// afresh and works as the first did.
TEST(LoadedModule, LoadsAgainAfterItWasUnloaded)
{
    DemoDatabase database;
    const vdb_handle handle = openAsHost(database.path());
    ASSERT_NE(handle, nullptr) << vdb_last_error();

    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_EQ(vdb_exec(handle, "insert into vorta.vorta_session (name, c_value, n_value) "
                                   "values ('*BDE*DEFAULT COMPANY', '7', 1)"),
                  0);
        LoadedModule module(QStringLiteral(MIXCORTE_MODULE));
        ASSERT_NE(moduleConnection(), nullptr);
        EXPECT_FALSE(moduleConnection()->Connected());

        module.resolve<DBSyncProc>("DBSync")(0, handle, 0);
        EXPECT_STREQ(vdb_last_error(), "");
        EXPECT_EQ(moduleConnection()->Params, QStringList{QStringLiteral("DEFAULT COMPANY=7")});
        EXPECT_EQ(dateText(QStringLiteral("Data_Base")), QStringLiteral("05/03/2024"));

        module.resolve<LibExitProc>("LibExit")();
        EXPECT_EQ(moduleConnection(), nullptr);
    }
    vdb_close(handle);
}

// A fresh install as the host program makes it: no configuration, no
// database. The host creates the demo database and the configuration names
// it, so that the module's own connection, opened before any DBSync, reaches
// the same file and prepares its session there.
TEST(FreshInstall, TheModulesOwnConnectionFindsTheDemoDatabaseTheHostCreated)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config/mixcorte.conf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIXCORTE_CONFIG"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    for (const char* key : {"MIXCORTE_SERVER_NAME", "MIXCORTE_USER_NAME", "MIXCORTE_PASSWORD", "MIXCORTE_ROLE_PASSWORD"})
        environment.remove(QLatin1String(key));
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(MIXCORTE_HOST), {QStringLiteral("--close-when-shown")});
    ASSERT_TRUE(host.waitForFinished(120000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    const QString demo = home.filePath(QStringLiteral("data/mixcorte/demo.db"));
    ASSERT_TRUE(QFileInfo::exists(demo));
    EXPECT_EQ(QSettings(config, QSettings::IniFormat).value(QStringLiteral("SERVER_NAME")).toString(), demo);

    const QByteArray previousConfig = qgetenv("MIXCORTE_CONFIG");
    qputenv("MIXCORTE_CONFIG", config.toLocal8Bit());
    {
        LoadedModule module(QStringLiteral(MIXCORTE_MODULE));
        vdb::TQuery company;
        company.DatabaseName = QStringLiteral("Data_Base");
        company.SetSQL(QStringLiteral("select VORTA.PKG_VORTA.GET_EMPRESA EMPRESA from dual"));
        EXPECT_NO_THROW(company.Open());
        if (company.Active()) {
            EXPECT_EQ(company.FieldByName(QStringLiteral("EMPRESA"))->AsInteger(), 1);
        }
        company.Close();
        module.resolve<LibExitProc>("LibExit")();
    }
    qputenv("MIXCORTE_CONFIG", previousConfig);
}

// --- a host written in C ---------------------------------------------------------------

struct CHostCase {
    const char* name;
    bool display;   // else the process has no display of any kind
    const char* failure;   // a word of the failure DBSync reports, checked in the output
};

void PrintTo(const CHostCase& c, std::ostream* os) { *os << c.name; }

class CHost : public ::testing::TestWithParam<CHostCase> {};

TEST_P(CHost, DrivesTheModuleThroughItsExportsAndLivesOn)
{
    const CHostCase& c = GetParam();
    DemoDatabase database;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!c.display) {
        for (const char* key : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QLatin1String(key));
    }
    QStringList arguments{mixcorte::server::connectionParams(database.path()).join(u'\n')};
    if (!c.display) arguments << QStringLiteral("no-display");
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(MIXCORTE_C_HOST), arguments);
    ASSERT_TRUE(host.waitForFinished(120000)) << "the C host did not end by itself";
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());

    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("c host finished"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("FAILED"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String(c.failure))) << out.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("dxFinalize"))) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Module, CHost,
                         ::testing::Values(CHostCase{"twice_and_a_bad_handle", true, "handle"},
                                           CHostCase{"without_a_display", false, "display"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The child process: loads the module, attaches it to the database, calls
// LibExit only when told, unloads it and reports that it got that far.
int loadAndUnload(bool callLibExit, const QString& databasePath)
{
    const vdb_handle handle = openAsHost(databasePath);
    if (!handle) return 2;
    {
        LoadedModule module(QStringLiteral(MIXCORTE_MODULE));
        module.resolve<DBSyncProc>("DBSync")(0, handle, 0);
        if (callLibExit) module.resolve<LibExitProc>("LibExit")();
    }
    vdb_close(handle);
    std::printf("%s\n", childFinished);
    return 0;
}

struct UnloadCase {
    const char* name;
    bool callLibExit;
    bool complaint;
};

void PrintTo(const UnloadCase& c, std::ostream* os) { *os << c.name; }

class Unloading : public ::testing::TestWithParam<UnloadCase> {};

TEST_P(Unloading, ComplainsOnStandardErrorOnlyWithoutLibExitAndNeverCrashes)
{
    DemoDatabase database;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(loadAndUnloadFlag),
                 GetParam().callLibExit ? QStringLiteral("libexit") : QStringLiteral("no-libexit"), database.path()});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String(childFinished))) << out.toStdString();
    EXPECT_EQ(err.contains(QStringLiteral("Need call dxFinalize before free library!")), GetParam().complaint)
        << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Module, Unloading,
                         ::testing::Values(UnloadCase{"with_libexit", true, false},
                                           UnloadCase{"without_libexit", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the host program ------------------------------------------------------------------

struct HostCase {
    const char* name;
    QStringList (*arguments)(const DemoDatabase& database);
    int exitCode;
    QString (*message)(const DemoDatabase& database);   // what standard error names; empty: nothing expected
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

QString missingDatabase(const DemoDatabase& database)
{
    return database.folder() + QStringLiteral("/nao-existe.db");
}

// A server text naming a socket folder where no server listens.
QString noServer(const DemoDatabase& database)
{
    return QStringLiteral("host=%1/sem-servidor dbname=mixcorte").arg(database.folder());
}

QString missingModule(const DemoDatabase& database)
{
    return database.folder() + QStringLiteral("/nao-existe.so");
}

class HostProgram : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostProgram, EndsWithItsExitCodeAndMessage)
{
    const HostCase& c = GetParam();
    DemoDatabase database;
    QProcess host;
    host.start(QStringLiteral(MIXCORTE_HOST), c.arguments(database));
    // Bounded so that a screen waiting for a user fails the test instead of
    // stopping the run.
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished(-1);
        FAIL() << "mixcorte-host did not end by itself";
    }
    const QString err = QString::fromUtf8(host.readAllStandardError());

    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(host.exitCode(), c.exitCode) << err.toStdString();
    // The module loaded is released before it is unloaded, whatever failed.
    EXPECT_FALSE(err.contains(QStringLiteral("dxFinalize"))) << err.toStdString();
    const QString message = c.message(database);
    if (!message.isEmpty()) {
        EXPECT_TRUE(err.contains(message)) << err.toStdString();
    }
}

// A file that is not a database of this system, given with --database, is
// refused with a clear message and left exactly as it was, with nothing
// created beside it.
struct ForeignFileCase {
    const char* name;
    void (*make)(const QString& path);
};

void PrintTo(const ForeignFileCase& c, std::ostream* os) { *os << c.name; }

class ForeignFile : public ::testing::TestWithParam<ForeignFileCase> {};

TEST_P(ForeignFile, IsRefusedAndLeftAsItWas)
{
    DemoDatabase database;
    const QString path = database.folder() + QStringLiteral("/outro.db");
    GetParam().make(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QStringList beside = QDir(database.folder()).entryList(QDir::Files);

    QProcess host;
    host.start(QStringLiteral(MIXCORTE_HOST), {QStringLiteral("--database"), path});
    ASSERT_TRUE(host.waitForFinished(120000));
    const QString err = QString::fromUtf8(host.readAllStandardError());

    EXPECT_EQ(host.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("not a database of this system"))) << err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(database.folder()).entryList(QDir::Files), beside);
}

INSTANTIATE_TEST_SUITE_P(
    Host, ForeignFile,
    ::testing::Values(ForeignFileCase{"another_programs_sqlite_file",
                                      [](const QString& path) {
                                          sqlite3* db = nullptr;
                                          sqlite3_open(path.toUtf8().constData(), &db);
                                          sqlite3_exec(db, "CREATE TABLE notas (texto TEXT); "
                                                           "INSERT INTO notas VALUES ('minhas notas');",
                                                       nullptr, nullptr, nullptr);
                                          sqlite3_close(db);
                                      }},
                      ForeignFileCase{"empty_file",
                                      [](const QString& path) {
                                          QFile empty(path);
                                          empty.open(QIODevice::WriteOnly);
                                      }},
                      ForeignFileCase{"text_file",
                                      [](const QString& path) {
                                          QFile text(path);
                                          text.open(QIODevice::WriteOnly);
                                          text.write("SERVER NAME=/tmp/x.db\n");
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Host, HostProgram,
    ::testing::Values(
        HostCase{"fresh_database",
                 [](const DemoDatabase& d) {
                     return QStringList{QStringLiteral("--database"), d.path(), QStringLiteral("--close-when-shown")};
                 },
                 0, [](const DemoDatabase&) { return QString(); }},
        HostCase{"missing_database",
                 [](const DemoDatabase& d) { return QStringList{QStringLiteral("--database"), missingDatabase(d)}; },
                 1, missingDatabase},
        HostCase{"unreachable_server",
                 [](const DemoDatabase& d) { return QStringList{QStringLiteral("--database"), noServer(d)}; },
                 1, [](const DemoDatabase&) { return QStringLiteral("ORA-12541"); }},
        HostCase{"bad_module_path",
                 [](const DemoDatabase& d) {
                     return QStringList{QStringLiteral("--database"), d.path(), QStringLiteral("--module"),
                                        missingModule(d)};
                 },
                 1, missingModule}),
    [](const auto& info) { return std::string(info.param.name); });

// The host opens the real list screen, modally unless told otherwise, in
// the language it is given; a run is ended by closing each window shown.
struct ListScreenCase {
    const char* name;
    QStringList options;
};

void PrintTo(const ListScreenCase& c, std::ostream* os) { *os << c.name; }

class HostListScreen : public ::testing::TestWithParam<ListScreenCase> {};

TEST_P(HostListScreen, ShowsTheListOfMixesUntilItIsClosed)
{
    DemoDatabase database;
    QProcess host;
    host.start(QStringLiteral(MIXCORTE_HOST), QStringList{QStringLiteral("--database"), database.path(),
                                                          QStringLiteral("--close-when-shown")}
                                                  + GetParam().options);
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished(-1);
        FAIL() << "mixcorte-host did not end when its window was closed";
    }
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());

    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("shown: Produto Mix"))) << out.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("dxFinalize"))) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Host, HostListScreen,
    ::testing::Values(ListScreenCase{"modal", {}},
                      ListScreenCase{"non_modal", {QStringLiteral("--non-modal")}},
                      ListScreenCase{"spanish", {QStringLiteral("--language"), QStringLiteral("2")}}),
    [](const auto& info) { return std::string(info.param.name); });

// For timed runs the host ends by itself once the list screen has been
// shown and painted, naming it; nothing has to close a window.
TEST(HostTimedRun, EndsOnceTheListScreenIsPainted)
{
    DemoDatabase database;
    QProcess host;
    host.start(QStringLiteral(MIXCORTE_HOST),
               {QStringLiteral("--database"), database.path(), QStringLiteral("--exit-when-painted")});
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished(-1);
        FAIL() << "mixcorte-host did not end once its list screen was painted";
    }
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("painted: Produto Mix"))) << out.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], loadAndUnloadFlag) == 0)
        return loadAndUnload(std::strcmp(argv[2], "libexit") == 0, QString::fromLocal8Bit(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
