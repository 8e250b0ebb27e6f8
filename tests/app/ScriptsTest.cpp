// The scripts a new user runs: scripts/deps says plainly what to install and how when it cannot
// install itself, and the headless demo keeps away from the player's data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// The source tree, from this file's own path (tests/app/ScriptsTest.cpp).
const fs::path kSource = fs::path(__FILE__).parent_path().parent_path().parent_path();

// A file that is missing or cannot be opened reads as an empty string, with no error.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scripts : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ks-scripts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of its statement, so the script is complete on disk
    // before it is made executable. A second stub of the same name replaces the first.
    void Stub(const std::string& name, const std::string& body) {
        const fs::path p = dir_ / "bin" / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // Runs `command` with `env` through the shell; the exit code, with stdout and stderr kept.
    int Run(const std::string& env, const std::string& command) {
        // The shell finds env through the normal PATH; the settings in `env` hold only for the
        // command. Under a replaced PATH the command therefore needs an absolute path.
        const std::string cmd = "env " + env + " " + command + " >'" + (dir_ / "out").string() +
                                "' 2>'" + (dir_ / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        out_ = Slurp(dir_ / "out");
        err_ = Slurp(dir_ / "err");
        // system() gives a wait status, not an exit code: exit 1 arrives as 256 and is unpacked to
        // 1. A shell ended by a signal gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // scripts/deps as a user (uid 1000) for whom every package is missing.
    int Deps() {
        // PATH is the test's own bin folder alone, so the script finds these stubs and the real
        // grep, and sudo only if the test stubbed it beforehand. Call this once per test: creating
        // the link again would throw.
        Stub("id", "echo 1000");
        Stub("dpkg-query", "exit 1");
        fs::create_symlink("/bin/grep", dir_ / "bin/grep");
        return Run("PATH='" + (dir_ / "bin").string() + "'",
                   "/bin/bash '" + (kSource / "scripts/deps").string() + "'");
    }
    fs::path dir_;
    std::string out_, err_;
};

TEST_F(Scripts, DepsWithoutSudoSaysWhatToRunAsRoot) {
    EXPECT_EQ(Deps(), 1);
    EXPECT_NE(err_.find("no sudo"), std::string::npos) << err_;
    EXPECT_NE(err_.find("as root"), std::string::npos) << err_;
    // rfind from position 0 can match only at the very start, so this is a prefix test: the
    // command must open stdout, while the explanation is looked for on stderr.
    EXPECT_EQ(out_.rfind("apt-get update && apt-get install --no-install-recommends cmake", 0), 0u)
        << out_;
    EXPECT_NE(out_.find("libsdl2-dev"), std::string::npos);
    EXPECT_EQ(out_.find("sudo"), std::string::npos) << "offers a sudo that is not there";
}

TEST_F(Scripts, DepsWithSudoPrintsTheSudoLine) {
    // This has to come before Deps(). The stub can be found but fails every call, so the script
    // still ends with 1.
    Stub("sudo", "exit 1");
    EXPECT_EQ(Deps(), 1);
    EXPECT_EQ(out_.rfind("sudo apt-get install --no-install-recommends cmake", 0), 0u) << out_;
}

TEST_F(Scripts, TheDemoNeverTouchesThePlayersDataFolder) {
    if (!fs::exists(KnockoutBinary::Path())) GTEST_SKIP() << "knockout is not built";
    const fs::path home = dir_ / "home", tmp = dir_ / "tmp";
    fs::create_directories(home);
    // The folder must exist and start empty: is_empty throws on a missing path, and anything found
    // there later was left by the demo.
    fs::create_directories(tmp);
    // With both variables unset, the caller's own settings cannot send the data elsewhere, and a
    // save in the default place would show up under the temporary HOME.
    const int code = Run("-u XDG_DATA_HOME -u KNOCKOUT_DATA_DIR HOME='" + home.string() +
                             "' TMPDIR='" + tmp.string() + "' ASAN_OPTIONS=detect_leaks=0",
                         "'" + (kSource / "scripts/demo").string() + "' '" +
                             KnockoutBinary::Path() + "' --seconds 15 --seed 2");
    ASSERT_EQ(code, 0) << err_;
    EXPECT_NE(out_.find("[ "), std::string::npos) << "no play-by-play:\n" << out_;
    EXPECT_FALSE(fs::exists(home / ".local/share/knockout")) << "the demo wrote the player's save";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the demo's own folder was left behind";
}

}  // namespace
}  // namespace ks::test
