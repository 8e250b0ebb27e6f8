// Kills a writer process at random moments: the settings file must always hold a whole state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// Each step writes "first" then "second" with the same number, so a whole state on disk has
// second == first (after a full step) or second == first - 1 (between the two writes). A new
// writer resumes after the last full step.
[[noreturn]] void WriteForever(const std::string& dir) {
    SettingsStore store(dir);
    int n = store.GetInt("second", 0);
    for (;;) {
        ++n;
        store.SetInt("first", n);
        store.SetInt("second", n);
    }
}

TEST(SettingsDurabilityTest, KilledWriterAlwaysLeavesAWholeState) {
    Log::SetConsoleEnabled(false);
    const fs::path dir =
        fs::temp_directory_path() / ("ks-durability-" + std::to_string(::getpid()));
    fs::remove_all(dir);

    constexpr int kRuns = 200;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int last = 0;
    int runsThatWrote = 0;
    for (int run = 0; run < kRuns; ++run) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) WriteForever(dir.string());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the writer stopped by itself";

        Log::ClearCapture();
        SettingsStore store(dir.string());
        ASSERT_TRUE(Log::Peek(LogLevel::Warning).empty())
            << "run " << run << ": " << Log::Peek(LogLevel::Warning).front().text;
        ASSERT_FALSE(fs::exists(dir / "settings.json.corrupt")) << "run " << run;
        const int first = store.GetInt("first", 0);
        const int second = store.GetInt("second", 0);
        ASSERT_TRUE(second == first || second == first - 1)
            << "run " << run << ": first " << first << ", second " << second;
        ASSERT_GE(first, last) << "run " << run << ": a completed write was lost";
        runsThatWrote += first > last ? 1 : 0;
        last = first;
    }
    // Otherwise the test proved nothing: the writer must have been caught mid-stream often.
    EXPECT_GT(runsThatWrote, kRuns / 4);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ks
