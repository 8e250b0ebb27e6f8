// An installed game reads its scene and template files from <prefix>/share/knockout/assets,
// which `cmake --install` fills with every folder of assets/: an edit of the installed scene
// shows in the installed program.
#include <gtest/gtest.h>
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

// Installs the built game under a temporary prefix, edits the installed scene, then runs the
// installed program and asks it for the edited value. The install and the run go through the
// shell, with the program's commands and answers passed in files under the prefix. Slurp returns a
// whole file as one string, for the scene before the edit and for the answer after the run.
std::string Slurp(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(InstalledAssets, TheInstalledProgramReadsTheInstalledFiles) {
    const char* build = std::getenv("KS_BINARY_DIR");
    if (!build || !fs::exists(KnockoutBinary::Path())) GTEST_SKIP() << "knockout is not built";
    // The process id keeps test programs running at the same time out of each other's install.
    const fs::path prefix =
        fs::temp_directory_path() / ("ks-assets-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    // Beside the prefix, not inside it: the shell opens the log before cmake has created the
    // prefix.
    const std::string log = prefix.string() + ".log";
    const std::string install = "cmake --install '" + std::string(build) + "' --prefix '" +
                                prefix.string() + "' >'" + log + "' 2>&1";
    // Stopping here skips the cleanup at the end, so the log named in the message is still there
    // to read.
    ASSERT_EQ(std::system(install.c_str()), 0) << "see " << log;

    const fs::path assets = prefix / "share/knockout/assets";
    for (const char* file : {"Scenes/Game.scene", "Prefabs/Mode/Mode0.prefab",
                             "Prefabs/Mode/Mode1.prefab", "Prefabs/Mode/Mode2.prefab",
                             "Prefabs/CandyMode/Star.prefab", "Prefabs/Dev/DevelopPanel.prefab"})
        EXPECT_TRUE(fs::is_regular_file(assets / file)) << file;

    // The installed scene, changed: the program must show the change, not the source tree's.
    const fs::path scene = assets / "Scenes/Game.scene";
    std::string text = Slurp(scene);
    const size_t at = text.find("\"delayShowWin\": 2.0");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("\"delayShowWin\": 2.0").size(), "\"delayShowWin\": 7.0");
    std::ofstream(scene, std::ios::trunc) << text;

    const fs::path input = prefix / "input.txt";
    std::ofstream(input) << R"({"op":"get","path":"World/GameManager","field":"delayShowWin"})"
                         << "\n"
                         << R"({"op":"quit"})"
                         << "\n";
    const fs::path out = prefix / "out.txt";
    // No --assets is given, so the program has to find the installed folder by itself. The data
    // folder lies under the prefix and goes away with it.
    const std::string run = "SDL_AUDIODRIVER=dummy '" + (prefix / "bin/knockout").string() +
                            "' --headless --control --data-dir '" + (prefix / "data").string() +
                            "' <'" + input.string() + "' >'" + out.string() + "' 2>/dev/null";
    // An expectation and not an assert, so the answer is still compared and the cleanup still runs
    // after a bad exit.
    EXPECT_EQ(std::system(run.c_str()), 0);
    const std::string answer = Slurp(out);
    EXPECT_NE(answer.find(R"({"ok":true,"value":7.0})"), std::string::npos) << answer;

    fs::remove_all(prefix);
    fs::remove(log);
}

}  // namespace
}  // namespace ks::test
