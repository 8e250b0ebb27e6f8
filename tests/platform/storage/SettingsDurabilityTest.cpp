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
// writer first finishes a half-done step, and tells `ready` once a write of a new number has
// landed, so that a busy machine cannot turn every run into a kill before anything was written.
[[noreturn]] void WriteForever(const std::string& dir, int ready) {
    SettingsStore store(dir);
    int n = store.GetInt("first", 0);
    if (store.GetInt("second", 0) != n) store.SetInt("second", n);
    for (bool told = false;; told = true) {
        ++n;
        store.SetInt("first", n);
        if (!told) {
            char byte = 1;
            [[maybe_unused]] auto written = ::write(ready, &byte, 1);
            ::close(ready);
        }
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
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int last = 0;
    for (int run = 0; run < kRuns; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::close(ready[0]);
            WriteForever(dir.string(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool wrote = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(wrote) << "run " << run << ": the writer never completed a write";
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
        // The writer said its first write had landed before it was killed: it must be there.
        ASSERT_GT(first, last) << "run " << run << ": a completed write was lost";
        last = first;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ks
