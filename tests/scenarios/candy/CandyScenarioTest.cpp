// The candy mode through the real program's control protocol: the autopilot wins a candy with a
// fixed seed, and a script that taps as fast as a thumb goes, or mashes every other frame,
// breaks one.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

// Plays the candy mode by sending protocol lines to the headless program and reading its JSON
// answers. CandyScenario::Play puts kToCandy in front of a test's script, runs the whole with a
// fixed seed and returns an answer for each line, so a test's own answers begin at index 6. Taps
// writes the pointer input for the two losing games, and Has looks for an event name. The tests
// find each answer by counting lines, so a changed script needs its indices changed too.
std::vector<nlohmann::json> Answers(const std::string& out) {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) answers.push_back(nlohmann::json::parse(line));
    return answers;
}

// The match is on the whole name, so a longer event name that merely contains the text does not
// count.
bool Has(const nlohmann::json& list, const std::string& name) {
    for (const auto& e : list)
        if (e == name) return true;
    return false;
}

// `count` taps at the middle of the screen, each held one frame and let go for `framesUp`: four
// protocol lines a tap.
std::string Taps(int count, int framesUp) {
    std::string lines;
    // One tap takes 1 + framesUp frames, so 5 gives 6 frames or ten taps a second, and 1 gives 2
    // frames or thirty a second.
    for (int i = 0; i < count; ++i) {
        lines +=
            "{\"op\":\"pointer\",\"phase\":\"down\",\"x\":540,\"y\":640}\n"
            "{\"op\":\"advance\",\"frames\":1}\n"
            "{\"op\":\"pointer\",\"phase\":\"up\",\"x\":540,\"y\":640}\n"
            "{\"op\":\"advance\",\"frames\":" +
            std::to_string(framesUp) + "}\n";
    }
    return lines;
}

// Wins the light mode by the manager's own call and goes on to the candy mode.
const char* kToCandy =
    "{\"op\":\"advance\",\"frames\":3}\n"
    "{\"op\":\"call\",\"component\":\"GameManager\",\"method\":\"ShowWin\",\"args\":[]}\n"
    "{\"op\":\"advance\",\"seconds\":2.5}\n"
    "{\"op\":\"click\",\"path\":\"Canvas/WinLoseParent/WinPopup/NextButton\"}\n"
    "{\"op\":\"advance\",\"seconds\":0.5}\n"
    "{\"op\":\"get\",\"component\":\"GameManager\",\"field\":\"modeIndex\"}\n";

class CandyScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(KnockoutBinary::Path()))
            << "build the knockout target and set KS_BINARY_DIR";
    }
    // Play returns a value, so it can use only the EXPECT checks; gtest's ASSERT forms work only
    // in functions that return void.
    std::vector<nlohmann::json> Play(const std::string& script) {
        const ProgramRun run =
            KnockoutBinary::Run("--headless --control --seed 7", std::string(kToCandy) + script);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<nlohmann::json> answers = Answers(run.out);
        // An answer with no ok field counts as failed, so a single refused line, such as a click
        // on a path that does not exist, fails the test.
        for (const auto& a : answers) EXPECT_TRUE(a.value("ok", false)) << a.dump();
        EXPECT_GE(answers.size(), 6u);
        // The check above does not stop the test, so the size is tested again before index 5 is
        // read.
        if (answers.size() >= 6) {
            EXPECT_EQ(answers[5]["value"], 1) << "the candy mode is shown";
        }
        return answers;
    }
};

TEST_F(CandyScenario, TheAutopilotChoosesACandyAndWinsIt) {
    const auto answers = Play(
        "{\"op\":\"autopilot\",\"on\":true}\n"
        "{\"op\":\"advance\",\"seconds\":40}\n"
        "{\"op\":\"events\"}\n"
        "{\"op\":\"log\"}\n");
    // Six answers from the way in and four from this script make ten, which puts the events at 8
    // and the log at 9.
    ASSERT_EQ(answers.size(), 10u);
    const nlohmann::json& events = answers[8]["events"];
    EXPECT_TRUE(Has(events, "PLAY_Candy")) << events.dump();
    EXPECT_TRUE(Has(events, "WIN_Candy")) << events.dump();
    EXPECT_FALSE(Has(events, "LOSE_Candy")) << events.dump();
    // The log line goes on with the candy chosen, so only its beginning is compared.
    bool chose = false;
    for (const auto& line : answers[9]["lines"])
        if (line.value("text", "").rfind("Autopilot: choosing the candy", 0) == 0) chose = true;
    EXPECT_TRUE(chose);
}

TEST_F(CandyScenario, OverTappingBreaksTheCandyAndShowsTheLosePopup) {
    std::string script =
        "{\"op\":\"click\",\"path\":\"Canvas/TutorialText/TutorialButton\"}\n"
        "{\"op\":\"advance\",\"seconds\":0.2}\n"
        "{\"op\":\"click\",\"path\":\"Canvas/SelectCandyOverlay/SelectCandyPopup/Star\"}\n"
        "{\"op\":\"advance\",\"seconds\":4.6}\n"
        "{\"op\":\"get\",\"component\":\"CandyCutController\",\"field\":\"isStarted\"}\n";
    // Ten taps a second for four seconds.
    script += Taps(40, 5);
    script +=
        "{\"op\":\"get\",\"component\":\"Candy\",\"field\":\"isBreakAll\"}\n"
        "{\"op\":\"get\",\"component\":\"Needle\",\"field\":\"breakNum\"}\n"
        "{\"op\":\"advance\",\"seconds\":2}\n"
        "{\"op\":\"find\",\"name\":\"LosePopup\"}\n"
        "{\"op\":\"events\"}\n";
    const auto answers = Play(script);
    // Six answers for the way in, five for choosing the star, four for each of the 40 taps, then
    // five for the closing questions. A miscount stops here, before a wrong index is read.
    ASSERT_EQ(answers.size(), 6u + 5u + 160u + 5u);
    // Index 10 is the last of the five opening lines, the isStarted question. Without it, taps
    // that came before the cut began could not be told from taps that did no harm.
    EXPECT_EQ(answers[10]["value"], true) << "the cut had started";
    const size_t end = 6 + 5 + 160;
    EXPECT_EQ(answers[end]["value"], true) << "the candy broke";
    EXPECT_EQ(answers[end + 1]["value"], 2);
    // The popup must have been found before its first entry is read; the fatal check prevents
    // indexing an empty list.
    ASSERT_FALSE(answers[end + 3]["objects"].empty());
    EXPECT_EQ(answers[end + 3]["objects"][0]["active"], true);
    EXPECT_TRUE(Has(answers[end + 4]["events"], "LOSE_Candy")) << answers[end + 4].dump();
}

TEST_F(CandyScenario, MashingEveryOtherFrameBreaksTheCandy) {
    std::string script =
        "{\"op\":\"click\",\"path\":\"Canvas/TutorialText/TutorialButton\"}\n"
        "{\"op\":\"advance\",\"seconds\":0.2}\n"
        "{\"op\":\"click\",\"path\":\"Canvas/SelectCandyOverlay/SelectCandyPopup/Circle\"}\n"
        "{\"op\":\"advance\",\"seconds\":4.6}\n";
    // Thirty taps a second for three seconds: down one frame, up the next.
    script += Taps(90, 1);
    script +=
        "{\"op\":\"get\",\"component\":\"Needle\",\"field\":\"breakNum\"}\n"
        "{\"op\":\"get\",\"component\":\"Candy\",\"field\":\"isBreakAll\"}\n"
        "{\"op\":\"advance\",\"seconds\":2}\n"
        "{\"op\":\"events\"}\n";
    const auto answers = Play(script);
    // The way in gives 6 answers, the opening 4 and the 90 taps 360, so the closing answers start
    // at index 370.
    const size_t end = 6 + 4 + 360;
    ASSERT_EQ(answers.size(), end + 4);
    EXPECT_EQ(answers[end]["value"], 2) << "both cracks";
    EXPECT_EQ(answers[end + 1]["value"], true) << "the candy broke";
    EXPECT_TRUE(Has(answers[end + 3]["events"], "LOSE_Candy")) << answers[end + 3].dump();
    // The game must end one way only: a broken candy may not be reported as won as well.
    EXPECT_FALSE(Has(answers[end + 3]["events"], "WIN_Candy")) << answers[end + 3].dump();
}

}  // namespace
}  // namespace ks::test
