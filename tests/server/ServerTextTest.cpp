// What the configuration keeps of a PostgreSQL server text, and how a
// database's name tells a server from a file.

#include "PostgresDatabase.h"

#include "Driver.h"

#include <gtest/gtest.h>

namespace {

struct ServerTextCase {
    const char* name;
    const char* given;
    const char* kept; // without user and password
};

void PrintTo(const ServerTextCase& c, std::ostream* os) { *os << c.name; }

class ServerText : public ::testing::TestWithParam<ServerTextCase> {};

TEST_P(ServerText, IsKeptWithoutUserAndPasswordAndNamesAServer)
{
    const QString given = QString::fromUtf8(GetParam().given);
    EXPECT_TRUE(vdb::isServerConnectionText(given));
    EXPECT_EQ(mixcorte::server::withoutLogon(given).toStdString(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerText,
    ::testing::Values(
        ServerTextCase{"keywords", "host=/tmp/pg dbname=erp user=admin password=S3gr3d0", "host=/tmp/pg dbname=erp"},
        ServerTextCase{"quoted_password", "password='a b\\'c' host=/tmp/pg dbname=erp", "host=/tmp/pg dbname=erp"},
        ServerTextCase{"uri_with_logon", "postgresql://admin:S3gr3d0@db.local:5432/erp", "postgresql://db.local:5432/erp"},
        ServerTextCase{"uri_parameters", "postgresql:///erp?host=/tmp/pg&user=admin&password=S3gr3d0&sslmode=disable",
                       "postgresql:///erp?host=/tmp/pg&sslmode=disable"},
        ServerTextCase{"short_uri", "postgres://admin@/erp?host=/tmp/pg", "postgres:///erp?host=/tmp/pg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerText, BlanksBeforeTheTextOrTheEqualsSignStillNameAServer)
{
    for (const char* text : {"  host=/tmp/pg dbname=erp", "host = /tmp/pg", "\tpostgresql:///erp", "ssl_mode\t=require"})
        EXPECT_TRUE(vdb::isServerConnectionText(QString::fromUtf8(text))) << text;
}

TEST(ServerText, AFilePathNamesNoServer)
{
    for (const char* path : {"/home/ana/demo.db", "demo.db", "./dados/host=1.db", "C:/dados/mixcorte.db", "", "host",
                             "=erp", "HOST=/tmp/pg", "postgresql:/erp.db", "1host=x"})
        EXPECT_FALSE(vdb::isServerConnectionText(QString::fromUtf8(path))) << path;
}

} // namespace
