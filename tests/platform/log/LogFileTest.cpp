// The log file: lines at information level and above, the previous run kept as .1, a size cap
// that moves the file aside instead of growing it, back-to-back repeats folded into a count;
// and the console that shows the host's own warnings while the game's lines stay off it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log/Log.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, logs into a file there and reads the file back as text. The log
// is reached through static calls, so its state outlasts a test: set-up silences the console, and
// tear-down closes the file and turns the console on again. A test opens the log, writes lines,
// usually closes it, and then searches the text. The console test stands outside the fixture and
// restores the console itself.
class LogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ks-logfile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers in a folder of the same name would be taken for a previous run and moved to
        // .1.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        Log::CloseFile();
        Log::SetConsoleEnabled(true);
        // A failed test leaves its folder behind, so the files can be looked at.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string Path() const { return (dir_ / "knockout.log").string(); }
    // The default cap of 1,048,576 bytes is far above what the short tests write, so there only
    // reopening moves a file aside. A failed ASSERT here leaves this helper, not the calling test.
    void Open(size_t cap = 1 << 20) {
        std::string error;
        ASSERT_TRUE(Log::OpenFile(Path(), cap, error)) << error;
    }
    // A file that cannot be opened reads as an empty string, so a check that text is absent would
    // pass on it too.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    fs::path dir_;
};

TEST_F(LogFile, KeepsInformationAndAboveAndThePreviousRun) {
    Open();
    Log::Debug("debug line");
    Log::Info("first run info");
    Log::Error("first run error");
    Log::CloseFile();
    std::string first = Read(Path());
    EXPECT_NE(first.find("[info] first run info"), std::string::npos) << first;
    EXPECT_NE(first.find("[error] first run error"), std::string::npos) << first;
    EXPECT_EQ(first.find("debug line"), std::string::npos) << first;

    Open();
    Log::Warning("second run");
    Log::CloseFile();
    EXPECT_EQ(Read(Path() + ".1"), first) << "the previous run was not kept";
    const std::string second = Read(Path());
    EXPECT_NE(second.find("second run"), std::string::npos);
    EXPECT_EQ(second.find("first run"), std::string::npos);
}

TEST_F(LogFile, TheCapBoundsTheFilesAndRepeatsAreFolded) {
    constexpr size_t kCap = 4000;
    Open(kCap);
    // The texts alone come to 9,490 bytes, more than two files of 4,200 can hold, so the cap is
    // met more than once and the oldest lines are lost.
    for (int i = 0; i < 400; ++i) Log::Info("distinct line number " + std::to_string(i));
    EXPECT_LE(fs::file_size(Path()), kCap + 200);
    // There was no earlier run in this folder, so .1 can only come from the cap; file_size throws
    // if it is missing.
    EXPECT_LE(fs::file_size(Path() + ".1"), kCap + 200);
    Log::CloseFile();
    EXPECT_NE(Read(Path()).find("distinct line number 399"), std::string::npos);

    Open(kCap);
    // Written out in full, these would take at least 55,000 bytes. The first is written and the
    // other 4,999 become the count.
    for (int i = 0; i < 5000; ++i) Log::Info("OnStateMove");
    Log::Info("done");
    Log::CloseFile();
    const std::string text = Read(Path());
    EXPECT_EQ(Count(text, "OnStateMove"), 1u) << text;
    EXPECT_NE(text.find("(the line above 4999 more times)"), std::string::npos) << text;
    EXPECT_NE(text.find("done"), std::string::npos);
}

TEST_F(LogFile, AFolderThatCannotBeWrittenIsReportedAndTheLogGoesOn) {
    // A plain file stands where the path needs a folder, so opening fails whatever the user's
    // permissions.
    std::ofstream(dir_ / "file") << "x";
    std::string error;
    EXPECT_FALSE(Log::OpenFile((dir_ / "file" / "knockout.log").string(), 1000, error));
    EXPECT_FALSE(error.empty());
    Log::ClearCapture();
    Log::Info("still captured");
    EXPECT_EQ(Log::Drain().size(), 1u);
}

TEST(LogConsole, WhileOffOnlyTheHostsWarningsReachStandardError) {
    Log::SetConsoleEnabled(false);
    ::testing::internal::CaptureStderr();
    Log::Error("a game line");
    Log::Host(LogLevel::Info, "a host info");
    Log::Host(LogLevel::Warning, "a host warning");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Restored before the checks, so that later tests get the console back whatever the result.
    Log::SetConsoleEnabled(true);
    EXPECT_EQ(err.find("a game line"), std::string::npos) << err;
    EXPECT_EQ(err.find("a host info"), std::string::npos) << err;
    EXPECT_NE(err.find("a host warning"), std::string::npos) << err;
}

}  // namespace
}  // namespace ks
