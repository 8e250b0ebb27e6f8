// The program as a desktop user meets it: --version and --help, a display that does not open,
// the log file in the data folder with standard error kept for the host's own messages, and
// the development tools behind --dev or KNOCKOUT_DEV=1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, so a lost log shows up as a
// failed search for its text.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a data folder of its own under the temporary directory. The process id and the
// test name in its path keep tests that run at the same time apart.
class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip leaves SetUp before dir_ is set, and TearDown still runs; that is why it checks
        // for an empty path.
        if (!fs::exists(KnockoutBinary::Path())) GTEST_SKIP() << "knockout is not built";
        dir_ = fs::temp_directory_path() /
               ("ks-desktop-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier failed run may bear the
        // same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A failed test keeps its folder, with the log and the captured output, for a look
        // afterwards.
        if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
    }
    // Runs `env` knockout `args` through the shell; the exit code, and stderr in `err`.
    int Shell(const std::string& env, const std::string& args, std::string& err,
              std::string* out = nullptr, const std::string& in = "/dev/null") {
        const fs::path o = dir_ / "out.txt", e = dir_ / "err.txt";
        // `env` and `args` go in unquoted so that the shell splits them into words; callers must
        // quote paths themselves. `timeout 60` ends a hung game with exit code 124, so the test
        // goes on.
        const std::string cmd = "env " + env + " ASAN_OPTIONS=detect_leaks=0 timeout 60 '" +
                                KnockoutBinary::Path() + "' " + args + " <'" + in + "' >'" +
                                o.string() + "' 2>'" + e.string() + "'";
        const int status = std::system(cmd.c_str());
        err = Slurp(e);
        if (out) *out = Slurp(o);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
};

TEST_F(Desktop, VersionAndHelpSpeakPlainly) {
    const ProgramRun version = KnockoutBinary::Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(version.out.rfind("knockout ", 0), 0u) << version.out;
    // "knockout " and a line break are 10 characters, so at least one more must be there.
    EXPECT_GT(version.out.size(), std::string("knockout \n").size()) << "no version number";

    const ProgramRun help = KnockoutBinary::Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* said : {"540x960", "1080x1920", "Controls:", "Space", "Esc", "--dev",
                             "--verbose", "--version", "F11"})
        EXPECT_NE(help.out.find(said), std::string::npos) << said << " missing from\n" << help.out;
    for (const char* dump : {":INT", ":FLOAT", "Excludes:", " x 2", "[0 - "})
        EXPECT_EQ(help.out.find(dump), std::string::npos) << dump << " in\n" << help.out;
}

TEST_F(Desktop, ADisplayThatDoesNotOpenIsSaidAndEndsTheRun) {
    std::string err;
    // The two -u options take away a preset SDL driver and the Wayland display, leaving the X
    // display named here, which is expected not to exist.
    const int code = Shell("-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:4173",
                           "--data-dir '" + dir_.string() + "'", err);
    EXPECT_NE(code, 0);
    // 124 is what `timeout` returns when it had to stop the program.
    EXPECT_NE(code, 124) << "the game hung instead of giving up";
    EXPECT_NE(err.find("cannot open the display :4173"), std::string::npos) << err;
}

TEST_F(Desktop, DiagnosticLinesGoToTheLogFileAndThePlayByPlayStaysClean) {
    std::string err, out;
    const std::string run =
        "--headless --autopilot --play-by-play --seconds 20 --seed 3 --data-dir '" + dir_.string() +
        "'";
    ASSERT_EQ(Shell("", run, err, &out), 0) << err;
    EXPECT_EQ(err, "") << "diagnostic lines on standard error";
    EXPECT_NE(out.find("[ "), std::string::npos) << "no play-by-play: " << out;
    // Read before the second run, which starts a new knockout.log; the copy in memory is what
    // knockout.log.1 is compared with at the end.
    const std::string log = Slurp(dir_ / "knockout.log");
    EXPECT_NE(log.find("[info]"), std::string::npos) << log;
    // The game's own error-level line of every red light.
    EXPECT_NE(log.find("Scane State ne"), std::string::npos);

    // --verbose: everything on standard error too; the run before is kept as knockout.log.1.
    ASSERT_EQ(Shell("", run + " --verbose", err), 0);
    EXPECT_NE(err.find("[info]"), std::string::npos);
    EXPECT_EQ(Slurp(dir_ / "knockout.log.1"), log);
}

TEST_F(Desktop, DevelopmentToolsComeWithDevOrTheEnvironment) {
    // One request a line. The two frames let the scene get going before the search, and the search
    // comes last so that its answer is the last line of output.
    const std::string find = R"({"op":"advance","frames":2})"
                             "\n"
                             R"({"op":"find","name":"DevelopPanel"})"
                             "\n";
    // How many development panels a run with `dev` in the environment and `args` builds.
    auto panels = [&](const char* dev, const std::string& args) {
        // The variable is set in the test's own process for the run to inherit, and cleared right
        // after it so that no later run sees it.
        if (dev)
            ::setenv("KNOCKOUT_DEV", dev, 1);
        else
            ::unsetenv("KNOCKOUT_DEV");
        const ProgramRun run = KnockoutBinary::Run("--headless --control " + args, find);
        ::unsetenv("KNOCKOUT_DEV");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Cuts out the last line. Searching from size - 2 steps over the closing line break: in
        // "a\nb\n" it starts at index 2, finds the break at 1 and keeps "b\n". With a single line
        // nothing is found, and npos + 1 wraps to 0, which keeps it all.
        const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        // With exceptions off, text that is not JSON gives a discarded value, which the is_object
        // check reports.
        const nlohmann::json answer = nlohmann::json::parse(last, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << run.out;
        return answer.is_object() ? answer.value("objects", nlohmann::json::array()).size() : 0;
    };
    EXPECT_EQ(panels(nullptr, ""), 0u);
    EXPECT_EQ(panels(nullptr, "--dev"), 1u);
    EXPECT_EQ(panels("1", ""), 1u);
    // "0" must count as off: the value decides, not the mere presence of the variable.
    EXPECT_EQ(panels("0", ""), 0u);
}

}  // namespace
}  // namespace ks::test
