// The monkey soak and the determinism run over the real program. Short by default, for ./test;
// scripts/soak runs the long versions through the same tests with larger numbers:
//   KS_SOAK_ATTEMPTS, KS_SOAK_SEED, KS_SOAK_SECONDS (a time limit), KS_DETERMINISM_RUNS,
//   KS_DETERMINISM_STEPS, KS_DETERMINISM_SCREENS, KS_DETERMINISM_JOBS (replays at a time).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Monkey.h"

namespace ks::soak {
namespace {

namespace fs = std::filesystem;

// Unset, empty, zero, negative or partly numeric values all give the fallback: "12x" stops strtol
// at the x, so *end is not the terminator. A caller therefore can't tell a set 0 from no setting,
// and KS_SOAK_SECONDS=0 simply means its fallback, 0.
long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return (*end == '\0' && n > 0) ? n : fallback;
}

// The process id keeps test processes running at the same time apart. Whatever an earlier run left
// under the same name is removed first, so each caller starts with an empty folder.
fs::path WorkDir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("ks-soak-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that can't be opened reads as an empty string, which the replay comparison then reports
// as a difference at byte 0.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes one shell argument of s, spaces included; s itself must hold no single quote.
std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

class Soak : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing binary gives
        // this one message instead of a crash count.
        ASSERT_TRUE(fs::exists(SoakGame::Binary())) << "build knockout and set KS_BINARY_DIR";
    }
};

TEST_F(Soak, MonkeyInputKeepsEveryInvariant) {
    const long attempts = EnvNumber("KS_SOAK_ATTEMPTS", 8);
    const auto seed = static_cast<uint64_t>(EnvNumber("KS_SOAK_SEED", 7));
    const fs::path dir = WorkDir("monkey-" + std::to_string(seed));
    MonkeyOptions options;
    options.seed = seed;
    options.workDir = dir.string();
    Monkey monkey(options);
    const double seconds = static_cast<double>(EnvNumber("KS_SOAK_SECONDS", 0));
    // The step limit grows with the goal: 8 attempts allow 16000 actions. It ends a run whose
    // attempts stop finishing.
    const SoakStats stats = monkey.Run(attempts, attempts * 2000, seconds);
    // One line for scripts/soak to add up, then the readable summary.
    std::cout << "SOAK attempts=" << stats.attempts << " crashes=" << stats.crashes
              << " sanitizer=" << stats.sanitizerReports << " breaks=" << stats.invariantBreaks
              << " actions=" << stats.steps << " frames=" << stats.frames
              << (stats.outOfTime ? " (time limit)" : "") << "\n"
              << "monkey seed " << seed << ": " << stats.Summary() << std::endl;
    // A run cut off by its time limit may fall short of the attempts; the checks below still hold
    // for it.
    if (!stats.outOfTime) {
        EXPECT_GE(stats.attempts, attempts) << "the step limit came first";
    }
    EXPECT_EQ(stats.crashes, 0);
    EXPECT_EQ(stats.sanitizerReports, 0);
    EXPECT_EQ(stats.invariantBreaks, 0);
    // After a failure the folder stays, since the break reports name stderr files in it.
    if (!HasFailure()) fs::remove_all(dir);
}

// A recorded monkey session, replayed as a script with the same seed, answers byte for byte
// the same every time, at each screen size.
TEST_F(Soak, SameSeedAndScriptGiveTheSameTranscript) {
    const long runs = EnvNumber("KS_DETERMINISM_RUNS", 3);
    const long steps = EnvNumber("KS_DETERMINISM_STEPS", 60);
    const std::pair<int, int> screens[] = {{540, 960}, {1080, 2400}, {720, 1280}};
    const int screenCount = EnvNumber("KS_DETERMINISM_SCREENS", 2) >= 3 ? 3 : 2;
    long identical = 0, total = 0;
    for (int si = 0; si < screenCount; ++si) {
        const auto [width, height] = screens[si];
        // Named by width alone, so the widths in the table must differ.
        const fs::path dir = WorkDir("determinism-" + std::to_string(width));
        MonkeyOptions options;
        options.seed = 11 + static_cast<uint64_t>(si);
        options.screenWidth = width;
        options.screenHeight = height;
        options.workDir = dir.string();
        options.record = true;
        Monkey monkey(options);
        // The attempt goal is out of reach and no time limit is given, so the session's length
        // depends on the step count and not on the machine's speed.
        const SoakStats stats = monkey.Run(1L << 30, steps);
        // A recording Monkey doesn't restart after a crash, so its script would stop short and not
        // be worth replaying.
        ASSERT_EQ(stats.crashes, 0) << stats.Summary();
        std::string script, expected;
        for (const std::string& r : monkey.requests()) script += r + "\n";
        for (const std::string& a : monkey.answers()) expected += a + "\n";
        const fs::path scriptFile = dir / "script.txt";
        std::ofstream(scriptFile) << script;

        // Each replay has its own data folder and output file; parallel ones share only the
        // script, which they read.
        const auto replay = [&](long r) {
            const fs::path data = dir / ("replay-data-" + std::to_string(r));
            const fs::path out = dir / ("replay-" + std::to_string(r) + ".out");
            std::vector<std::string> args = monkey.GameArgs(data.string());
            std::string command =
                Quoted(SoakGame::Binary()) + " --headless --script " + Quoted(scriptFile.string());
            for (const std::string& a : args) {
                command += ' ';
                command += Quoted(a);
            }
            command += " >";
            command += Quoted(out.string());
            command += " 2>/dev/null";
            // A nonzero exit status becomes a text that fails the comparison, so a crashed replay
            // is counted and reported like any other mismatch.
            return std::system(command.c_str()) == 0 ? Slurp(out) : std::string("(failed)");
        };
        // A few replays at a time: a sanitized game holds over half a gigabyte, and a hundred at
        // once would not fit in the machine's memory.
        const long jobs = std::max(1L, EnvNumber("KS_DETERMINISM_JOBS", 6));
        // With 100 runs and 6 jobs this makes 17 batches, the last holding runs 96 to 99. A batch
        // is collected in full before the next starts.
        for (long first = 0; first < runs; first += jobs) {
            std::vector<std::future<std::string>> batch;
            for (long r = first; r < std::min(runs, first + jobs); ++r)
                batch.push_back(std::async(std::launch::async, replay, r));
            for (long r = first; r < std::min(runs, first + jobs); ++r) {
                const std::string got = batch[static_cast<size_t>(r - first)].get();
                ++total;
                if (got == expected) {
                    ++identical;
                    continue;
                }
                // Ends at the first differing byte, or at the shorter length if one text begins
                // the other. For 200, the excerpt covers bytes 120 to 319.
                size_t at = 0;
                while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
                ADD_FAILURE() << width << "x" << height << " replay " << r << " differs at byte "
                              << at << ": " << got.substr(at > 80 ? at - 80 : 0, 200);
            }
        }
        // HasFailure covers the whole test, so after one mismatch the folders of later screens are
        // kept too.
        if (!HasFailure()) fs::remove_all(dir);
    }
    std::cout << "DETERMINISM identical=" << identical << " runs=" << total << std::endl;
}

}  // namespace
}  // namespace ks::soak
