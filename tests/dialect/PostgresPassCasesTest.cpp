// The PostgreSQL writer's cases of passes.cases: each Oracle text becomes
// the expected PostgreSQL text, and, when a server is at hand (MIXCORTE_PG),
// the server reads that text without a syntax error.

#include "DialectSupport.h"

#include "Errors.h"
#include "postgres/PostgresDialect.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace dialecttest {
namespace {

// Has the server read statements as the body of a PL/pgSQL function is
// checked when it is made: for their syntax only, so that the tables they
// name need not exist.
class ServerSyntax {
public:
    explicit ServerSyntax(const QString& server)
        : connection_(vdb::openConnection(QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + server}))
    {
        connection_->execute(QStringLiteral(
            "create function pg_temp.vdb_reads(statement text) returns void language plpgsql as "
            "'begin execute ''create or replace function pg_temp.vdb_read() returns void language plpgsql as '' "
            "|| quote_literal(''begin return; '' || statement || ''; end''); end'"), {});
    }

    // The server's error for the text, or an empty text.
    QString errorOf(const QString& statements)
    {
        try {
            auto cursor = connection_->open(QStringLiteral("select pg_temp.vdb_reads(:s) from dual"),
                {{QStringLiteral("s"), vdb::Variant(statements)}});
            while (cursor->next()) {
            }
        } catch (const vdb::DatabaseError& e) {
            return e.message();
        }
        return {};
    }

private:
    std::unique_ptr<vdb::Connection> connection_;
};

TEST(PostgresPassCases, EachOracleTextBecomesThePostgresTextOrTheError)
{
    const std::vector<PassCase> cases = readPassCases(QStringLiteral(DIALECT_CASES));
    const QString server = qEnvironmentVariable("MIXCORTE_PG");
    std::unique_ptr<ServerSyntax> syntax;
    if (!server.isEmpty()) syntax = std::make_unique<ServerSyntax>(server);
    for (const PassCase& c : cases) {
        if (!c.hasPostgres) continue;
        SCOPED_TRACE("passes.cases line " + std::to_string(c.line) + ": " + c.title.toStdString());
        QString got;
        QString error;
        try {
            got = vdb::postgres::translateForPostgres(c.oracle).text();
        } catch (const vdb::DatabaseError& e) {
            error = e.message();
        }
        if (c.postgresExpectsError) {
            EXPECT_TRUE(error.contains(c.postgres)) << "error: " << error.toStdString()
                                                    << "\ntranslation: " << got.toStdString();
            continue;
        }
        EXPECT_EQ(error.toStdString(), "");
        EXPECT_EQ(collapsedBlanks(got).toStdString(), collapsedBlanks(c.postgres).toStdString());
        if (syntax) {
            EXPECT_EQ(syntax->errorOf(got).toStdString(), "") << got.toStdString();
        }
    }
}

} // namespace
} // namespace dialecttest
