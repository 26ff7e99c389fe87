#include "SiblingLibrary.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <ostream>
#include <future>
#include <string>

namespace {

void codeOfThisProgram() {}

struct HoldingCase {
    const char* what;
    std::function<const void*()> address;
    const char* fileName;   // of the binary found; empty when none holds it
};

void PrintTo(const HoldingCase& c, std::ostream* os)
{
    *os << c.what;
}

class BinaryHolding : public ::testing::TestWithParam<HoldingCase> {};

TEST_P(BinaryHolding, IsTheFileOfTheLoadedObjectWhoseSegmentsHoldTheAddress)
{
    const HoldingCase& c = GetParam();
    const QString path = vdb::pathOfBinaryHolding(c.address());
    EXPECT_EQ(QFileInfo(path).fileName().toStdString(), c.fileName);
    if (!path.isEmpty()) {
        EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
}

int dataOfThisProgram = 0;

INSTANTIATE_TEST_SUITE_P(
    SiblingLibrary, BinaryHolding,
    ::testing::Values(
        HoldingCase{"engine", [] { return reinterpret_cast<const void*>(&vdb::pathOfBinaryHolding); }, "libvdb.so"},
        HoldingCase{"program", [] { return reinterpret_cast<const void*>(&codeOfThisProgram); }, "test_db"},
        HoldingCase{"program data", [] { return static_cast<const void*>(&dataOfThisProgram); }, "test_db"},
        HoldingCase{"heap",
                    [] {
                        static const std::string onTheHeap(1000, 'x');
                        return static_cast<const void*>(onTheHeap.data());
                    },
                    ""},
        HoldingCase{"nothing", [] { return static_cast<const void*>(nullptr); }, ""}),
    [](const ::testing::TestParamInfo<HoldingCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// What the test library's start-up code runs: asks, on another thread, for
// the binary holding the engine's code, and notes whether the answer came
// while the library was still loading.
std::future<QString> askedWhileLoading;
bool answeredWhileLoading = false;

} // namespace

extern "C" [[gnu::visibility("default")]] void whileTheLibraryStarts()
{
    askedWhileLoading = std::async(std::launch::async, [] {
        return vdb::pathOfBinaryHolding(reinterpret_cast<const void*>(&vdb::pathOfBinaryHolding));
    });
    answeredWhileLoading = askedWhileLoading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

namespace {

// A thread that asks while another loads a library (the host loads the
// module, whose start-up code runs long, while its session's thread opens
// the database) gets its answer without waiting for that loading to end.
TEST(SiblingLibrary, AnswersWhileAnotherThreadLoadsALibrary)
{
    void* library = dlopen(STARTS_SLOWLY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    ASSERT_TRUE(askedWhileLoading.valid());
    EXPECT_TRUE(answeredWhileLoading);
    EXPECT_EQ(QFileInfo(askedWhileLoading.get()).fileName().toStdString(), "libvdb.so");
    dlclose(library);
}

} // namespace
