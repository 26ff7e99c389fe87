/*
 * Checks that an SQL script is cut at the semicolons that really end a statement, and that the
 * server's scripts can be fetched by name. A table of cases runs through one parameterised test,
 * which compares whole lists, so the number and order of statements count as well as their text.
 * Two plain tests then ask for scripts by name: known names are passed through the same splitter,
 * and an unknown one has to throw.
 */
#include "SqlScript.h"

#include "QuerySupport.h"

#include <gtest/gtest.h>

namespace {

using mixcorte::server::splitSqlScript;

struct SplitCase {
    // Becomes the end of the test's name, so it has to be unique among the cases and made of
    // letters, digits and underscores.
    const char* name;
    const char* script;
    QStringList statements;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitSqlScript : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSqlScript, GivesTheStatementsInOrder)
{
    EXPECT_EQ(splitSqlScript(QString::fromUtf8(GetParam().script)), GetParam().statements);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSqlScript,
    ::testing::Values(
        SplitCase{"two_statements", "CREATE SCHEMA A;\nCREATE SCHEMA B;\n", {"CREATE SCHEMA A", "CREATE SCHEMA B"}},
        SplitCase{"last_without_semicolon", "SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL",
                  {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        SplitCase{"semicolon_inside_string",
                  "INSERT INTO T VALUES ('A; B'';C');", {"INSERT INTO T VALUES ('A; B'';C')"}},
        SplitCase{"semicolon_inside_quoted_name", "SELECT 1 \"X;Y\" FROM DUAL;", {"SELECT 1 \"X;Y\" FROM DUAL"}},
        SplitCase{"comments_between_statements_dropped",
                  "-- heading; with a semicolon\n/* block; */\nCREATE SCHEMA A;\n-- trailing\n",
                  {"CREATE SCHEMA A"}},
        SplitCase{"comment_inside_statement_kept", "SELECT 1 /* one; */ FROM DUAL;",
                  {"SELECT 1 /* one; */ FROM DUAL"}},
        SplitCase{"empty_statements_skipped", ";;\n ; SELECT 1 FROM DUAL;;", {"SELECT 1 FROM DUAL"}},
        SplitCase{"multi_line_string_kept_whole", "INSERT INTO T VALUES ('linha 1\nlinha 2');",
                  {"INSERT INTO T VALUES ('linha 1\nlinha 2')"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerScript, EveryScriptOfTheSchemaIsCompiledIn)
{
    for (const char* name : {"10_schemas.sql", "20_tables.sql", "30_session.sql", "40_routines.sql",
                             "50_error_messages.sql", "60_settings.sql", "demo_data.sql"}) {
        SCOPED_TRACE(name);
        // A script that held nothing but comments would fail here too, since comments between
        // statements are dropped.
        EXPECT_FALSE(splitSqlScript(mixcorte::server::serverScript(QString::fromLatin1(name))).isEmpty());
    }
}

TEST(ServerScript, UnknownScriptIsRefused)
{
    EXPECT_THROW(mixcorte::server::serverScript(QStringLiteral("nada.sql")), vdb::Exception);
}

} // namespace
