// Each translation pass as text in, text out: the cases live in
// passes.cases beside this file, so a new pass or a new engine adds cases,
// not code.

#include "DialectSupport.h"

#include "Errors.h"

#include <gtest/gtest.h>

namespace dialecttest {
namespace {

TEST(DialectPassCases, EachOracleTextBecomesTheEngineTextOrTheError)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the PostgreSQL cases of passes.cases are PostgresPassCases', whose translator needs no database";
    const std::vector<PassCase> cases = readPassCases(QStringLiteral(DIALECT_CASES));
    ASSERT_FALSE(cases.empty());
    SchemaDatabase db;
    for (const PassCase& c : cases) {
        if (!c.hasEngine) continue;
        SCOPED_TRACE("passes.cases line " + std::to_string(c.line) + ": " + c.title.toStdString());
        QString got;
        QString error;
        try {
            got = db.connection().translate(c.oracle);
        } catch (const vdb::DatabaseError& e) {
            error = e.message();
        }
        if (c.expectsError) {
            EXPECT_TRUE(error.contains(c.expected)) << "error: " << error.toStdString()
                                                    << "\ntranslation: " << got.toStdString();
        } else {
            EXPECT_EQ(error.toStdString(), "");
            EXPECT_EQ(collapsedBlanks(got).toStdString(), collapsedBlanks(c.expected).toStdString());
        }
    }
}

} // namespace
} // namespace dialecttest
