// The fuzz corpus kept in the tree, replayed as an ordinary test: every
// input is translated and run on a scratch database, must end with a
// result or a database error (never a crash or another exception), and
// must not take more than a second of the processor in an optimised build.

#include "DialectSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>

namespace dialecttest {
namespace {

#ifdef NDEBUG
constexpr double cpuSecondsPerInput = 1.0;
#else
constexpr double cpuSecondsPerInput = 10.0;
#endif

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

TEST(DialectCorpus, EveryInputEndsQuicklyWithAResultOrADatabaseError)
{
    const QDir corpus(QStringLiteral(DIALECT_CORPUS));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty());
    SchemaDatabase db;
    for (const QString& name : inputs) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const double start = threadCpuSeconds();
        EXPECT_NO_THROW(tryStatement(db.connection(), QString::fromUtf8(bytes)));
        EXPECT_LT(threadCpuSeconds() - start, cpuSecondsPerInput);
    }
}

} // namespace
} // namespace dialecttest
