/*
 * Drives the C interface of the database library from outside: a driver name and a parameter text
 * give a handle, statements run through it, and failures come back as a return value plus a text
 * fetched from vdb_last_error. The handles within one test open the same file in the fixture's
 * temporary directory, so one can see what another wrote, and no test sees another's data. The
 * error text belongs to the calling thread and is replaced by a later failure, so it has to be
 * read right after the call it explains.
 */
#include "vdb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

class CApiTest : public ::testing::Test {
protected:
    std::string params() const
    {
        // One line ends in CR LF and the other in LF, so both endings have to be accepted as
        // separators.
        return "SERVER NAME=" + dir.filePath(QStringLiteral("capi.db")).toStdString() + "\r\nUSER NAME=test\n";
    }
    QTemporaryDir dir;
};

TEST_F(CApiTest, OpensRunsStatementsAndCloses)
{
    vdb_handle h = vdb_open("SQLITE", params().c_str());
    ASSERT_NE(h, nullptr) << vdb_last_error();
    EXPECT_EQ(vdb_exec(h, "CREATE SCHEMA H"), 0) << vdb_last_error();
    EXPECT_EQ(vdb_exec(h, "CREATE TABLE H.T (ID NUMBER PRIMARY KEY)"), 0) << vdb_last_error();
    EXPECT_EQ(vdb_exec(h, "INSERT INTO H.T (ID) VALUES (1)"), 0) << vdb_last_error();
    vdb_close(h);

    // Another opening sees what the first one wrote, and a failing statement
    // reports the engine's text.
    vdb_handle again = vdb_open("ORACLE", params().c_str());
    // The other driver name with the same parameters has to reach the same file: inserting key 1
    // again can fail as UNIQUE just because the first handle stored it.
    ASSERT_NE(again, nullptr) << vdb_last_error();
    // A closed handle's value must not come back, or a caller still holding it would reach the new
    // connection.
    EXPECT_NE(again, h);
    EXPECT_EQ(vdb_exec(again, "INSERT INTO H.T (ID) VALUES (1)"), -1);
    EXPECT_NE(std::string(vdb_last_error()).find("UNIQUE"), std::string::npos) << vdb_last_error();
    vdb_close(again);
}

struct BadCall {
    const char* label;
    // Opens map their pointer to 1 or 0 and closes, which return nothing, yield a fixed -1, so one
    // integer comparison serves all cases.
    std::function<int(vdb_handle open, vdb_handle closed)> call;   // what the call returned
    int expected;
    const char* mentions;   // a word the error text holds
};

TEST_F(CApiTest, BadInputFailsWithAnErrorText)
{
    vdb_handle open = vdb_open("SQLITE", params().c_str());
    ASSERT_NE(open, nullptr) << vdb_last_error();
    vdb_handle closed = vdb_open("SQLITE", params().c_str());
    vdb_close(closed);
    // Its address is a valid pointer that vdb_open did not return.
    int notAHandle = 42;

    const BadCall calls[] = {
        {"open without a driver", [](vdb_handle, vdb_handle) { return vdb_open(nullptr, "") ? 1 : 0; }, 0, "driver"},
        {"open with an empty driver", [](vdb_handle, vdb_handle) { return vdb_open("", "") ? 1 : 0; }, 0, "driver"},
        {"open with an unknown driver", [](vdb_handle, vdb_handle) { return vdb_open("DB2", "X=1") ? 1 : 0; }, 0,
         "DB2"},
        {"exec on a null handle", [](vdb_handle, vdb_handle) { return vdb_exec(nullptr, "SELECT 1 FROM DUAL"); }, -1,
         "handle"},
        {"exec on a stranger", [&](vdb_handle, vdb_handle) { return vdb_exec(&notAHandle, "SELECT 1 FROM DUAL"); },
         -1, "handle"},
        {"exec on a closed handle", [](vdb_handle, vdb_handle c) { return vdb_exec(c, "SELECT 1 FROM DUAL"); }, -1,
         "handle"},
        {"exec without a statement", [](vdb_handle o, vdb_handle) { return vdb_exec(o, nullptr); }, -1, "statement"},
        {"exec of a wrong statement", [](vdb_handle o, vdb_handle) { return vdb_exec(o, "THIS IS NO SQL"); }, -1,
         "THIS"},
        {"close of a null handle", [](vdb_handle, vdb_handle) { vdb_close(nullptr); return -1; }, -1, "handle"},
        {"close of a closed handle", [](vdb_handle, vdb_handle c) { vdb_close(c); return -1; }, -1, "handle"},
    };
    for (const BadCall& c : calls) {
        SCOPED_TRACE(c.label);
        // A different failure first, so that each case must leave its own text.
        ASSERT_EQ(vdb_exec(open, "SELECT * FROM EARLIER_FAILURE"), -1);
        EXPECT_EQ(c.call(open, closed), c.expected);
        // Copied at once, so that no later call can change the text under the checks.
        const std::string error = vdb_last_error();
        EXPECT_EQ(error.find("EARLIER_FAILURE"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // The good handle is untouched by all of that.
    EXPECT_EQ(vdb_exec(open, "CREATE SCHEMA OK"), 0) << vdb_last_error();
    vdb_close(open);
}

TEST_F(CApiTest, TheLastErrorBelongsToItsThread)
{
    EXPECT_EQ(vdb_exec(nullptr, "x"), -1);
    const std::string here = vdb_last_error();
    // A start value other than empty proves that the thread ran and read an empty text.
    std::string there = "unset";
    std::thread([&] { there = vdb_last_error(); }).join();
    EXPECT_FALSE(here.empty());
    EXPECT_EQ(there, "");
}

} // namespace
