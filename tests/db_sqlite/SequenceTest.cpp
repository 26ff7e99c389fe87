// Sequences: drawn outside the caller's transaction, never reused, distinct
// across connections and processes.

#include "SqliteTestSupport.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace vdb::test {
namespace {

// SetUp makes one sequence, pcp.sq_mix, from which nothing has been drawn, so the tests can expect
// exact numbers from 1 on. Each draw counts: adding one to a test shifts the values expected after
// it.
class SequenceTest : public SqliteTest {
protected:
    void SetUp() override { run({QStringLiteral("create schema pcp"), QStringLiteral("create sequence pcp.sq_mix")}); }

    // The connection is a parameter so that a test can choose which session draws. Calling this
    // always advances the sequence, and the numbers here are small whole ones, so comparing
    // doubles for equality is exact.
    static double draw(Connection& c, const QString& sequence = QStringLiteral("pcp.sq_mix"))
    {
        return scalar(c, QStringLiteral("SELECT %1.NEXTVAL SEQUENCIAL FROM DUAL").arg(sequence)).toFloat();
    }
};

TEST_F(SequenceTest, DrawsFollowStartAndIncrement)
{
    // Without clauses a sequence starts at 1 and steps by 1. The second draw writes the name in
    // upper case and must reach the same sequence.
    EXPECT_EQ(draw(db()), 1);
    EXPECT_EQ(draw(db(), QStringLiteral("PCP.SQ_MIX")), 2);
    // The two clauses are given in either order. Starting at 10 by 5 gives 10 and 15; starting at
    // 3 by -1 gives 3 and 2.
    run({QStringLiteral("CREATE SEQUENCE PCP.SQ_DEZ START WITH 10 INCREMENT BY 5 NOCACHE"),
        QStringLiteral("create sequence pcp.sq_desce increment by -1 start with 3")});
    EXPECT_EQ(draw(db(), QStringLiteral("pcp.sq_dez")), 10);
    EXPECT_EQ(draw(db(), QStringLiteral("pcp.sq_dez")), 15);
    EXPECT_EQ(draw(db(), QStringLiteral("pcp.sq_desce")), 3);
    EXPECT_EQ(draw(db(), QStringLiteral("pcp.sq_desce")), 2);
    // currval repeats the last number this session drew from sq_dez, without advancing it and
    // unaffected by the draws from sq_desce in between.
    EXPECT_EQ(scalar(db(), QStringLiteral("select pcp.sq_dez.currval from dual")), Variant(15));
}

// The sequence file is opened at the first use of a sequence: a session
// opened before another made a sequence draws from it all the same.
TEST_F(SequenceTest, ASessionOpenedBeforeASequenceWasMadeDrawsFromIt)
{
    // This connection must be made before the sequence is, or the test would prove nothing.
    auto early = connect();
    db().execute(QStringLiteral("create sequence pcp.sq_novo start with 7"), {});
    EXPECT_EQ(draw(*early, QStringLiteral("pcp.sq_novo")), 7);
    EXPECT_EQ(draw(db(), QStringLiteral("pcp.sq_novo")), 8);
}

TEST_F(SequenceTest, MissingSequenceIsAnOracleError)
{
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("SELECT PCP.SQ_NADA.NEXTVAL SEQUENCIAL FROM DUAL")),
        QStringLiteral("ORA-02289: sequence does not exist"));
    // Once dropped, a sequence gives the same error as one that never existed, for a draw and for
    // a second drop.
    run({QStringLiteral("drop sequence pcp.sq_mix")});
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("select pcp.sq_mix.nextval from dual")),
        QStringLiteral("ORA-02289: sequence does not exist"));
    EXPECT_EQ(errorOf(db(), QStringLiteral("drop sequence pcp.sq_mix")),
        QStringLiteral("ORA-02289: sequence does not exist"));
    EXPECT_NE(openErrorOf(*connect(), QStringLiteral("select pcp.sq_outra.currval from dual")), QString());
}

TEST_F(SequenceTest, CreatingTwiceIsRefused)
{
    EXPECT_EQ(errorOf(db(), QStringLiteral("create sequence pcp.sq_mix")),
        QStringLiteral("ORA-00955: name is already used by an existing object"));
}

TEST_F(SequenceTest, ValueDrawnInARolledBackTransactionIsNotReused)
{
    run({QStringLiteral("create table pcp.mix (id number primary key)")});
    db().startTransaction();
    // The insert draws 1 inside the transaction. The rollback takes the row away, so the count is
    // 0, but not the draw, so the next number is 2.
    db().execute(QStringLiteral("insert into pcp.mix (id) values (pcp.sq_mix.nextval)"), {});
    db().rollback();
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from pcp.mix")), Variant(0));
    EXPECT_EQ(draw(db()), 2);
    // Neither does another connection get it back.
    EXPECT_EQ(draw(*connect()), 3);
}

TEST_F(SequenceTest, DrawingDoesNotWaitForAnotherConnectionsTransaction)
{
    // With no time to wait, a draw that needed a lock held by the other connection would fail at
    // once instead of succeeding late.
    auto other = connect({QStringLiteral("BUSY TIMEOUT=0")});
    db().startTransaction();
    // Creating a table is a write, so the transaction holds the database's write lock while the
    // other connection draws.
    db().execute(QStringLiteral("create table pcp.x (id number)"), {});
    EXPECT_EQ(draw(*other), 1);
    db().rollback();
}

TEST_F(SequenceTest, ConnectionsDrawingAtOnceGetDistinctValues)
{
    constexpr int perThread = 150;
    std::vector<double> first, second;
    // Each thread opens its own connection and fills its own vector, so they meet only in the
    // sequence.
    const auto drawMany = [this](std::vector<double>& out) {
        auto c = connect();
        for (int i = 0; i < perThread; ++i) out.push_back(draw(*c));
    };
    std::thread a(drawMany, std::ref(first));
    std::thread b(drawMany, std::ref(second));
    a.join();
    b.join();
    QSet<double> all;
    for (double v : first) all.insert(v);
    for (double v : second) all.insert(v);
    EXPECT_EQ(all.size(), 2 * perThread);
    // The set shows that the 300 numbers differ; a next value of 301 shows that none was skipped
    // either.
    EXPECT_EQ(draw(db()), 2 * perThread + 1);
}

TEST_F(SequenceTest, ProcessesDrawingAtOnceGetDistinctValues)
{
    constexpr int processes = 3;
    constexpr int perProcess = 80;
    db(); // the schema and sequence exist before the children start
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit, or it would go on to run the rest of the tests as a
        // second copy of the program. The stream and the file are destroyed at the end of the try
        // block, which writes out the buffered numbers before that.
        if (pid == 0) {
            int status = 0;
            try {
                auto c = connect();
                QFile out(dir_.filePath(QStringLiteral("drawn-%1.txt").arg(p)));
                if (!out.open(QIODevice::WriteOnly)) _exit(2);
                QTextStream stream(&out);
                for (int i = 0; i < perProcess; ++i) stream << draw(*c) << '\n';
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        children.push_back(pid);
    }
    // All children are waited for before any file is read, so the files are complete by then.
    for (pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Three files of 80 numbers must give 240 different ones. Numbers this small are written in
    // full by QTextStream, whose default is six significant digits.
    QSet<int> all;
    for (int p = 0; p < processes; ++p) {
        QFile in(dir_.filePath(QStringLiteral("drawn-%1.txt").arg(p)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QStringList values = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(values.size(), perProcess);
        for (const QString& v : values) all.insert(v.toInt());
    }
    EXPECT_EQ(all.size(), processes * perProcess);
}

} // namespace
} // namespace vdb::test
