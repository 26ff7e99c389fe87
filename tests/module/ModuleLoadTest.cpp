// libmixcorte.so as a host sees it: loaded with dlopen, driven through its
// exports, unloaded; and the host program mixcorte-host run as a user runs
// it. This program links the data engine and Qt only, never the module's
// code, exactly as a host does.

#include "LoadedModule.h"
#include "MixCorteExports.h"

#include "Config.h"
#include "Driver.h"
#include "TDatabase.h"
#include "vdb.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const QByteArray params = (QStringLiteral("SERVER NAME=") + path + QStringLiteral("\nUSER NAME=")
                               + vdb::configValue(QStringLiteral("USER_NAME")) + QStringLiteral("\nPASSWORD=")
                               + vdb::configValue(QStringLiteral("PASSWORD")))
                                  .toUtf8();
    return vdb_open("ORACLE", params.constData());
}

// A fresh demo database made by mixcorte-createdb in a folder of its own.
// While it lives, MIXCORTE_CONFIG names a configuration file there, for this
// process and the processes it starts.
class DemoDatabase {
public:
    DemoDatabase()
        : previousConfig_(qgetenv("MIXCORTE_CONFIG")), hadConfig_(qEnvironmentVariableIsSet("MIXCORTE_CONFIG"))
    {
        if (!folder_.isValid()) throw std::runtime_error("no temporary folder");
        qputenv("MIXCORTE_CONFIG", folder_.filePath(QStringLiteral("mixcorte.conf")).toLocal8Bit());
        path_ = folder_.filePath(QStringLiteral("demo.db"));
        QProcess createdb;
        createdb.start(QStringLiteral(MIXCORTE_CREATEDB), {QStringLiteral("--database"), path_});
        if (!createdb.waitForFinished(-1) || createdb.exitCode() != 0)
            throw std::runtime_error("mixcorte-createdb failed: " + createdb.readAllStandardError().toStdString());
    }

    ~DemoDatabase()
    {
        if (hadConfig_)
            qputenv("MIXCORTE_CONFIG", previousConfig_);
        else
            qunsetenv("MIXCORTE_CONFIG");
    }

    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    const QString& path() const { return path_; }
    QString folder() const { return folder_.path(); }


private:
    QByteArray previousConfig_;
    bool hadConfig_;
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
    const QString message = c.message(database);
    if (message.isEmpty())
        EXPECT_FALSE(err.contains(QStringLiteral("dxFinalize"))) << err.toStdString();
    else
        EXPECT_TRUE(err.contains(message)) << err.toStdString();
}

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
