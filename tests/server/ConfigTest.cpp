/*
 * Checks how configuration values are looked up, stored and kept private, and how credentials,
 * connection parameters and the database path are derived from them. The fixture points
 * MIXCORTE_CONFIG into a temporary folder and clears the variables that would override the file,
 * so its tests start with nothing configured. A test then places values in the environment,
 * directly in the file, or through setConfigValue, and reads them back through the lookup
 * functions. The environment takes precedence over the file throughout, which is why the order of
 * setting and clearing variables matters.
 */
#include "Config.h"
#include "DemoDatabase.h"

#include "QuerySupport.h"
#include "../common/EnvironmentGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using testsupport::EnvironmentGuard;

// The permission tests intersect this mask with the actual permissions; a non-zero result means
// that somebody besides the owner has access.
constexpr QFileDevice::Permissions groupOrOtherAccess(
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther | QFileDevice::ExeOther);

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The conf subfolder does not exist yet. Whoever writes the file first has to create it,
        // which lets a test check the permissions of the new folder as well.
        configFile = folder.filePath(QStringLiteral("conf/mixcorte.conf"));
        env.set("MIXCORTE_CONFIG", configFile);
        // A variable inherited from the shell that runs the tests would win over the file and
        // change the results.
        for (const char* key : {"MIXCORTE_SERVER_NAME", "MIXCORTE_USER_NAME", "MIXCORTE_PASSWORD",
                                "MIXCORTE_ROLE_PASSWORD"})
            env.clear(key);
    }

    // Writes the file without setConfigValue, as an edit by hand would. The QSettings object is
    // destroyed on return, which flushes the value to disk before the code under test reads it.
    void writeFileValue(const QString& key, const QString& value)
    {
        QSettings settings(configFile, QSettings::IniFormat);
        settings.setValue(key, value);
    }

    // Members are destroyed in reverse order, so env goes before the folder that its variables
    // point into.
    QTemporaryDir folder;
    QString configFile;
    EnvironmentGuard env;
};

struct PathCase {
    const char* name;
    bool explicitConfig;
    bool xdgConfigHome;
    // Relative, because the name of the temporary folder is not known when the cases are built;
    // the test joins the two.
    const char* expectedUnderFolder;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ConfigFilePath : public ConfigTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ConfigFilePath, FollowsTheEnvironment)
{
    const PathCase& c = GetParam();
    // HOME is set in every case, so the first two also show that it loses to the more specific
    // variables. In explicit_file_wins all three are set and explicit.conf is still expected.
    env.set("HOME", folder.filePath(QStringLiteral("home")));
    if (c.explicitConfig)
        env.set("MIXCORTE_CONFIG", folder.filePath(QStringLiteral("explicit.conf")));
    else
        env.clear("MIXCORTE_CONFIG");
    if (c.xdgConfigHome)
        env.set("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("xdg")));
    else
        env.clear("XDG_CONFIG_HOME");

    EXPECT_EQ(vdb::configFilePath(), folder.filePath(QString::fromLatin1(c.expectedUnderFolder)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFilePath,
    ::testing::Values(PathCase{"explicit_file_wins", true, true, "explicit.conf"},
                      PathCase{"xdg_config_home", false, true, "xdg/mixcorte/mixcorte.conf"},
                      PathCase{"home_config_folder", false, false, "home/.config/mixcorte/mixcorte.conf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LookupCase {
    const char* name;
    const char* environment;   // nullptr: not set
    const char* file;          // nullptr: not in the file
    const char* expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ConfigLookup : public ConfigTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ConfigLookup, EnvironmentFirstThenFile)
{
    const LookupCase& c = GetParam();
    // A null pointer leaves the source as SetUp made it: variable cleared, file absent. With both
    // null the lookup yields an empty string and does not fail.
    if (c.environment) env.set("MIXCORTE_SERVER_NAME", QString::fromUtf8(c.environment));
    if (c.file) writeFileValue(QStringLiteral("SERVER_NAME"), QString::fromUtf8(c.file));

    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigLookup,
                         ::testing::Values(LookupCase{"environment_only", "/srv/a.db", nullptr, "/srv/a.db"},
                                           LookupCase{"file_only", nullptr, "/srv/b.db", "/srv/b.db"},
                                           LookupCase{"environment_wins", "/srv/a.db", "/srv/b.db", "/srv/a.db"},
                                           LookupCase{"nowhere", nullptr, nullptr, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, StoredValueIsReadBackAndTheFileIsPrivate)
{
    // Stored under a lower-case key and read back in upper case: the case of the key must not
    // matter.
    vdb::setConfigValue(QStringLiteral("password"), QStringLiteral("s3gr3d0"));

    EXPECT_EQ(vdb::configValue(QStringLiteral("PASSWORD")), QStringLiteral("s3gr3d0"));
    const QFileDevice::Permissions file = QFileInfo(configFile).permissions();
    EXPECT_TRUE(file.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(file & groupOrOtherAccess);
    // The folder was created by the same call. A common umask such as 022 would leave it readable
    // by others, so the writing code has to restrict it explicitly.
    EXPECT_FALSE(QFileInfo(QFileInfo(configFile).absolutePath()).permissions() & groupOrOtherAccess);
}

TEST_F(ConfigTest, ExistingReadableFileIsMadePrivateWhenWritten)
{
    writeFileValue(QStringLiteral("SERVER_NAME"), QStringLiteral("/srv/a.db"));
    // Opens the existing file to others first, so the write below must tighten the permissions of
    // a file it did not create, and must keep the key already in it.
    QFile::setPermissions(configFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    vdb::setConfigValue(QStringLiteral("ROLE_PASSWORD"), QStringLiteral("X"));

    EXPECT_FALSE(QFileInfo(configFile).permissions() & groupOrOtherAccess);
    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), QStringLiteral("/srv/a.db"));
}

TEST_F(ConfigTest, EnvironmentStillWinsAfterAValueIsStored)
{
    env.set("MIXCORTE_USER_NAME", QStringLiteral("DO_AMBIENTE"));
    vdb::setConfigValue(QStringLiteral("USER_NAME"), QStringLiteral("DO_ARQUIVO"));
    EXPECT_EQ(vdb::configValue(QStringLiteral("USER_NAME")), QStringLiteral("DO_AMBIENTE"));
}

TEST_F(ConfigTest, MissingCredentialsAreGeneratedStoredAndKept)
{
    // SetUp left neither variables nor file, so all the values come from generation here.
    const auto first = mixcorte::server::ensureCredentials();

    EXPECT_FALSE(first.userName.isEmpty());
    // Exactly 29 upper-case letters or digits. On failure only the length is printed, which keeps
    // the password out of the test log.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(first.rolePassword).hasMatch())
        << first.rolePassword.size();
    EXPECT_GE(first.password.size(), 16);
    EXPECT_EQ(vdb::configValue(QStringLiteral("PASSWORD")), first.password);
    EXPECT_EQ(vdb::configValue(QStringLiteral("ROLE_PASSWORD")), first.rolePassword);

    // The second call must find what the first one stored; a freshly generated value would differ
    // and fail the comparison.
    const auto second = mixcorte::server::ensureCredentials();
    EXPECT_EQ(second.userName, first.userName);
    EXPECT_EQ(second.password, first.password);
    EXPECT_EQ(second.rolePassword, first.rolePassword);
}

TEST_F(ConfigTest, CredentialsGivenByTheEnvironmentAreNotWrittenToTheFile)
{
    env.set("MIXCORTE_PASSWORD", QStringLiteral("senha-do-ambiente"));

    const auto credentials = mixcorte::server::ensureCredentials();

    EXPECT_EQ(credentials.password, QStringLiteral("senha-do-ambiente"));
    QFile file(configFile);
    // The file exists even though the password came from the environment, because the role
    // password was missing and had to be generated and stored.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("senha-do-ambiente"));
}

// Values that become connection parameter lines never carry a line break:
// one would add a parameter of its own ("PASSWORD=x" + "DEFAULT COMPANY=7").
struct LineBreakCase {
    const char* name;
    const char* key;
    bool fromEnvironment;
};

void PrintTo(const LineBreakCase& c, std::ostream* os) { *os << c.name; }

class ParameterValueWithALineBreak : public ConfigTest, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(ParameterValueWithALineBreak, IsRefusedWhereverItComesFrom)
{
    const LineBreakCase& c = GetParam();
    const QString value = QStringLiteral("segredo\nDEFAULT COMPANY=7");
    const QString variable = QStringLiteral("MIXCORTE_") + QLatin1String(c.key);
    if (c.fromEnvironment)
        env.set(variable.toLatin1().constData(), value);
    else
        writeFileValue(QLatin1String(c.key), value);

    // A plain EXPECT_THROW could not look at the message. It has to name the key so the user can
    // find the setting, but must not repeat the value. If nothing is thrown, FAIL ends the test at
    // that point.
    try {
        vdb::configParameterValue(QLatin1String(c.key));
        FAIL() << "accepted";
    } catch (const vdb::Exception& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(c.key))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo"))) << "a secret reached the message";
    }
    // The same value must also stop the building of the complete parameter list, not just the
    // single lookup.
    EXPECT_THROW(mixcorte::server::connectionParams(QStringLiteral("/srv/a.db")), vdb::Exception);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParameterValueWithALineBreak,
                         ::testing::Values(LineBreakCase{"password_in_the_file", "PASSWORD", false},
                                           LineBreakCase{"password_in_the_environment", "PASSWORD", true},
                                           LineBreakCase{"user_name_in_the_file", "USER_NAME", false},
                                           LineBreakCase{"user_name_in_the_environment", "USER_NAME", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, ParameterValueWithoutLineBreaksIsReadAsIs)
{
    writeFileValue(QStringLiteral("PASSWORD"), QStringLiteral("a=b c;d"));
    // Equals signs, blanks and semicolons are legitimate in a value and come back unchanged; only
    // line breaks are refused. A key found nowhere gives an empty string, not an exception.
    EXPECT_EQ(vdb::configParameterValue(QStringLiteral("PASSWORD")), QStringLiteral("a=b c;d"));
    EXPECT_EQ(vdb::configParameterValue(QStringLiteral("USER_NAME")), QString());
}

TEST_F(ConfigTest, NoValueWithALineBreakIsStored)
{
    // Line feed and carriage return are each refused on their own, and a break at the very end is
    // refused too, not trimmed away. The lookup afterwards shows that no part of the value was
    // stored.
    for (const char* value : {"a\nb", "a\rb", "a\r\n"})
        EXPECT_THROW(vdb::setConfigValue(QStringLiteral("SERVER_NAME"), QLatin1String(value)), vdb::Exception)
            << value;
    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), QString());
}

// --- the database a host or mixcorte-createdb works on ------------------------------------

TEST_F(ConfigTest, DatabaseToUseIsTheRequestedElseTheConfiguredElseThePerUserDemo)
{
    env.set("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")));
    const QString perUser = folder.filePath(QStringLiteral("data/mixcorte/demo.db"));

    // Nothing is requested or configured, so the path under XDG_DATA_HOME is chosen and its folder
    // is created on the way. The next steps add a configured path and then a requested one, each
    // outranking the one before.
    EXPECT_EQ(mixcorte::server::databaseToUse(QString()), perUser);
    EXPECT_TRUE(QFileInfo(perUser).absoluteDir().exists());
    writeFileValue(QStringLiteral("SERVER_NAME"), QStringLiteral("/srv/configurado.db"));
    EXPECT_EQ(mixcorte::server::databaseToUse(QString()), QStringLiteral("/srv/configurado.db"));
    EXPECT_EQ(mixcorte::server::databaseToUse(QStringLiteral("/srv/pedido.db")), QStringLiteral("/srv/pedido.db"));
    // Choosing alone never writes the configuration.
    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), QStringLiteral("/srv/configurado.db"));
}

TEST_F(ConfigTest, ACreatedDatabaseBecomesTheConfiguredOneWhenNoneIsConfigured)
{
    const QString first = folder.filePath(QStringLiteral("primeiro.db"));
    const QString second = folder.filePath(QStringLiteral("segundo.db"));

    mixcorte::server::createDatabase(first, mixcorte::server::Content::SchemaOnly);
    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), first);

    // SERVER_NAME already names the first database, so creating another must not redirect the
    // configuration to it.
    mixcorte::server::createDatabase(second, mixcorte::server::Content::SchemaOnly);
    EXPECT_EQ(vdb::configValue(QStringLiteral("SERVER_NAME")), first);
}

TEST(RandomPassword, DrawsOnlyFromTheAlphabetAndVaries)
{
    const QString alphabet = QStringLiteral("AB12");
    const QString first = mixcorte::server::randomPassword(29, alphabet);
    ASSERT_EQ(first.size(), 29);
    for (QChar c : first) EXPECT_TRUE(alphabet.contains(c)) << c.toLatin1();
    // 4^29 possibilities: two equal draws mean the source is not random.
    EXPECT_NE(mixcorte::server::randomPassword(29, alphabet), first);
}

} // namespace
