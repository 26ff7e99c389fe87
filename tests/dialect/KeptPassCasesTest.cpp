// Every case of passes.cases, translated by one session and kept, reads
// back in the next process's session as the same text or the same error,
// on whichever engine the suite runs.

#include "DialectSupport.h"
#include "OwnCacheFolder.h"

#include "Errors.h"

#include <gtest/gtest.h>

namespace dialecttest {
namespace {

QString translationOrError(vdb::Connection& connection, const QString& sql)
{
    try {
        return connection.translate(sql);
    } catch (const vdb::DatabaseError& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

TEST(DialectPassCases, EachTranslationReadsBackTheSameInTheNextProcess)
{
    const vdb::test::OwnCacheFolder cache;
    const std::vector<PassCase> cases = readPassCases(QStringLiteral(DIALECT_CASES));
    ASSERT_FALSE(cases.empty());
    SchemaDatabase db;
    std::vector<QString> first;
    for (const PassCase& c : cases) first.push_back(translationOrError(db.connection(), c.oracle));
    const qsizetype kept = vdb::test::OwnCacheFolder::filesKept();
    ASSERT_GT(kept, 0);

    const std::unique_ptr<vdb::Connection> next = db.openAnother();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("passes.cases line " + std::to_string(cases[i].line) + ": " + cases[i].title.toStdString());
        EXPECT_EQ(translationOrError(*next, cases[i].oracle).toStdString(), first[i].toStdString());
    }
    EXPECT_EQ(vdb::test::OwnCacheFolder::filesKept(), kept) << "the next process translated cases again";
}

} // namespace
} // namespace dialecttest
