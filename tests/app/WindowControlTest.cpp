// The window host under --control: the protocol on stdin owns the clock, so every line gets
// one answer in order, the run ends with its input, and the same seed replays the same game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class WindowControl : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(GameProcess::Binary()))
            GTEST_SKIP() << "knockout is not built: " << GameProcess::Binary();
        dir_ = fs::temp_directory_path() /
               ("ks-window-control-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // Runs the windowed game with `input` on stdin; its exit status and its answer lines.
    int Run(const std::string& name, const std::string& input, std::vector<Json>& answers) {
        const fs::path in = dir_ / (name + ".in"), out = dir_ / (name + ".out");
        const fs::path data = dir_ / name;
        fs::create_directories(data);
        std::ofstream(in, std::ios::binary) << input;
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
            "timeout 120 '" +
            GameProcess::Binary() + "' --control --seed 5 --data-dir '" + data.string() + "' < '" +
            in.string() + "' > '" + out.string() + "' 2> '" + (dir_ / "log.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream lines(out);
        std::string line;
        while (std::getline(lines, line)) answers.push_back(Json::parse(line, nullptr, false));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(WindowControl, EveryLineIsAnsweredInOrderAndTheInputsEndEndsTheRun) {
    // A CRLF line, blank lines, a malformed one, and a last line without its newline.
    const std::string input =
        "{\"op\":\"advance\",\"frames\":2}\r\n"
        "\n"
        "   \n"
        "not json\n"
        "{\"op\":\"advance\",\"frames\":1}";
    std::vector<Json> answers;
    ASSERT_EQ(Run("lines", input, answers), 0) << "see " << (dir_ / "log.txt");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], Json::parse(R"({"ok":true,"frame":2,"time":0.033333})"));
    EXPECT_FALSE(answers[1].value("ok", true));
    EXPECT_EQ(answers[2].value("frame", -1), 3);
}

TEST_F(WindowControl, TheSameSeedReplaysTheSameRace) {
    // The race under way for three seconds: bots' speeds and stops come from the seed, and
    // only the protocol's frames move the clock.
    const std::string input =
        "{\"op\":\"advance\",\"frames\":30}\n"
        "{\"op\":\"click\",\"path\":\"Canvas/TutorialText/TutorialButton\"}\n"
        "{\"op\":\"advance\",\"seconds\":3}\n"
        "{\"op\":\"get\",\"path\":\"World/CharacterManager/Bot3\",\"component\":\"Transform\","
        "\"field\":\"position\"}\n"
        "{\"op\":\"get\",\"path\":\"World/CharacterManager/Bot11\",\"component\":\"Transform\","
        "\"field\":\"position\"}\n"
        "{\"op\":\"quit\"}\n";
    std::vector<Json> first, second;
    ASSERT_EQ(Run("first", input, first), 0) << "see " << (dir_ / "log.txt");
    ASSERT_EQ(Run("second", input, second), 0) << "see " << (dir_ / "log.txt");
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, second);
    // The bots did run: the replay compares a race, not a crowd standing still.
    EXPECT_GT(first[3]["value"][2].get<double>(), 3.0) << first[3];
}

}  // namespace
}  // namespace ks::test
