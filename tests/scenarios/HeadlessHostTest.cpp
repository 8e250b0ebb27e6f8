// The real program in its headless host: the protocol over stdin and from a script, replayed
// byte for byte, and the command line's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

// Starts the built game program as a separate process and judges it by exit code, stdout and
// stderr alone. Answers turns the protocol's output, one JSON object a line, into a list that the
// tests index in request order. The HeadlessHost fixture first makes sure the binary exists. The
// tests then cover scripted and piped control, plain runs, refused flags and variables, the
// autopilot and the help text.
std::vector<nlohmann::json> Answers(const std::string& out) {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) answers.push_back(nlohmann::json::parse(line));
    return answers;
}

class HeadlessHost : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing binary gives
        // this one message and not a string of confusing ones.
        ASSERT_TRUE(std::filesystem::exists(KnockoutBinary::Path()))
            << "build the knockout target and set KS_BINARY_DIR";
    }
};

// Nine request lines follow the comment and the blank line, and the last one comes after quit, so
// eight answers are due: 0 advance, 1 find, 2 get, 3 joystick, 4 events, 5 advance, 6 the line
// that is not JSON, 7 quit. Adding a line shifts the indices used in the replay test.
const char* kScript =
    "# comment lines and blank lines are skipped\n"
    "\n"
    "{\"op\":\"advance\",\"seconds\":1}\n"
    "{\"op\":\"find\",\"component\":\"Button\"}\n"
    "{\"op\":\"get\",\"path\":\"Main Camera\",\"field\":\"name\"}\n"
    "{\"op\":\"joystick\",\"x\":-4,\"y\":0.5}\n"
    "{\"op\":\"events\"}\n"
    "{\"op\":\"advance\",\"frames\":90}\n"
    "not json at all\n"
    "{\"op\":\"quit\"}\n"
    "{\"op\":\"advance\",\"frames\":1}\n";

TEST_F(HeadlessHost, ScriptReplaysByteForByte) {
    const std::string script = KnockoutBinary::WriteTemp("replay.txt", kScript);
    const ProgramRun first = KnockoutBinary::Run("--headless --seed 11 --script '" + script + "'");
    const ProgramRun second = KnockoutBinary::Run("--headless --seed 11 --script '" + script + "'");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // With the same seed and script the whole output must match, so nothing that varies between
    // runs, such as a clock reading, may appear in an answer.
    EXPECT_EQ(second.out, first.out);

    // One answer a request line, none after quit.
    const auto answers = Answers(first.out);
    ASSERT_EQ(answers.size(), 8u) << first.out;
    // One second is 60 frames of fixed length, whatever the real time taken.
    EXPECT_EQ(answers[0], nlohmann::json::parse(R"({"ok":true,"frame":60,"time":1.0})"));
    EXPECT_TRUE(answers[1]["objects"].is_array());
    // The script asks for x = -4; the host pulls it back to -1 and says so in the answer.
    EXPECT_EQ(answers[3]["clamped"], true);
    EXPECT_EQ(answers[3]["x"], -1.0);
    // Frames count from the start of the run: 60 from the first advance and 90 from the second.
    EXPECT_EQ(answers[5]["frame"], 150);
    // A line that cannot be parsed gets an error answer and the session goes on, as the quit
    // answer after it shows.
    EXPECT_EQ(answers[6]["ok"], false);
    EXPECT_EQ(answers[7], nlohmann::json::parse(R"({"ok":true})"));
}

TEST_F(HeadlessHost, ControlAnswersOnStdoutAndEndsCleanlyAtEndOfInput) {
    const ProgramRun run = KnockoutBinary::Run(
        "--headless --control", "{\"op\":\"advance\",\"frames\":2}\n{\"op\":\"teleport\"}\n");
    // The input has no quit, so the exit code shows that the end of stdin is a normal end, and
    // that an unknown op does not turn the run into a failure.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The text is compared as it stands, which also fixes the key order and the rounding: 2 / 60 s
    // is written with six decimals as 0.033333.
    EXPECT_EQ(run.out,
              "{\"ok\":true,\"frame\":2,\"time\":0.033333}\n"
              "{\"ok\":false,\"error\":\"unknown op 'teleport'\"}\n");
}

TEST_F(HeadlessHost, PlainRunPrintsOneSummaryLine) {
    const ProgramRun run = KnockoutBinary::Run("--headless --frames 12 --seed 3");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Twelve frames at 60 a second make the 0.200 s.
    EXPECT_EQ(run.out.rfind("knockout: ran 12 frames (0.200 s), seed 3, scene 'Game'", 0), 0u)
        << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

// In the flag tests args is the command line; the test of the environment variables puts
// NAME=value there. The message is a fragment that stderr must contain, not the full text.
struct Refusal {
    const char* args;
    const char* message;
};

// Deriving from HeadlessHost gives each refusal the same check for the binary before it runs.
class CommandLineRefusals : public HeadlessHost, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CommandLineRefusals, ExitTwoWithAClearMessage) {
    const ProgramRun run = KnockoutBinary::Run(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Stdout stays empty because a refused command line must end the program before it answers or
    // sums up anything.
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// Each case pairs a bad command line with the part of the message that names the flag or the
// reason. The seed 18446744073709551616 is one above the largest 64-bit unsigned value, so it must
// be refused and not wrap to 0. The nan cases matter because nan compares false with both ends of
// a range, and a check for too small or too large alone would let it through. The quoted empty
// seed reaches the program as an empty argument.
INSTANTIATE_TEST_SUITE_P(
    BadFlags, CommandLineRefusals,
    ::testing::Values(
        Refusal{"--headless --script /no/such/script.txt",
                "cannot read script '/no/such/script.txt'"},
        Refusal{"--headless --screen 1080by1920", "--screen must be WIDTHxHEIGHT"},
        Refusal{"--headless --screen 0x1920", "--screen must be WIDTHxHEIGHT"},
        Refusal{"--headless --ads-fill 1.5", "--ads-fill"},
        Refusal{"--headless --ads-load-seconds -1", "--ads-load-seconds"},
        Refusal{"--headless --frames 3 --seconds 1", "excludes"},
        Refusal{"--headless --screenshot-after soon shot.png", "--screenshot-after needs SECONDS"},
        Refusal{"--headless --seed -1", "--seed must be a whole number"},
        Refusal{"--headless --seed 18446744073709551616",
                "--seed must be a whole number in 0..18446744073709551615"},
        Refusal{"--headless --seed ''", "--seed must be a whole number"},
        Refusal{"--headless --seconds nan", "--seconds must be a number"},
        Refusal{"--headless --ads-fill nan", "--ads-fill must be a number in 0..1"},
        Refusal{"--headless --ads-load-seconds inf", "--ads-load-seconds"},
        Refusal{"--headless --script /tmp", "cannot read script '/tmp': it is a folder"},
        Refusal{"--headless --screenshot-after inf shot.png", "--screenshot-after needs SECONDS"}));

// The environment variables of the ad flags follow the same rules as the flags.
TEST_F(HeadlessHost, AdVariablesAreCheckedLikeTheirFlags) {
    const Refusal cases[] = {
        {"KNOCKOUT_ADS_FILL=7", "KNOCKOUT_ADS_FILL must be a number in 0..1"},
        {"KNOCKOUT_ADS_FILL=nan", "KNOCKOUT_ADS_FILL must be a number"},
        {"KNOCKOUT_ADS_LOAD_SECONDS=-5", "KNOCKOUT_ADS_LOAD_SECONDS must be a number in 0..3600"}};
    for (const Refusal& c : cases) {
        const std::string assignment = c.args;
        // The split at the first equals sign separates the variable's name from its value.
        const size_t eq = assignment.find('=');
        const std::string name = assignment.substr(0, eq);
        ::setenv(name.c_str(), assignment.substr(eq + 1).c_str(), 1);
        // The child process inherits this process's environment, so the variable is set just
        // before the run and removed straight after it; otherwise it would leak into the next case
        // and into later tests.
        const ProgramRun run = KnockoutBinary::Run("--headless --frames 1");
        ::unsetenv(name.c_str());
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A valid variable still runs, and the flag wins over it.
    ::setenv("KNOCKOUT_ADS_FILL", "7", 1);
    // The value 7 is refused on its own, as the first case above shows, so exit code 0 proves that
    // the flag takes its place before the variable is checked.
    const ProgramRun flagWins = KnockoutBinary::Run("--headless --frames 1 --ads-fill 0.5");
    ::unsetenv("KNOCKOUT_ADS_FILL");
    EXPECT_EQ(flagWins.exitCode, 0) << flagWins.err;
}

// What ./play runs without a display: the season, told as it goes, to its end.
TEST_F(HeadlessHost, AutopilotWithPlayByPlayTellsTheWholeSeasonAndStopsAtItsEnd) {
    // No length is given, so the program itself has to stop when the season ends.
    const ProgramRun run = KnockoutBinary::Run("--headless --autopilot --play-by-play --seed 3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The search position only moves forward, so each line must turn up at or after the one before
    // it; a line that appears too early counts as missing.
    size_t at = 0;
    for (const char* line : {"Season 1: the light mode begins", "Green light", "Red light",
                             "The player crosses the finish line", "Result: the light mode is won",
                             "Season 1: the candy mode begins", "The player picks the",
                             "Result: the candy mode is won", "Season 1: the bridge mode begins",
                             "Safe landing on pair 5", "Result: the bridge mode is won",
                             "The season is won", "knockout: ran"}) {
        const size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << run.out;
        // The next search starts on the match itself, not behind it, which works because no text
        // in the list is the beginning of another.
        at = found;
    }
}

// Without an account to tell the season's end, the autopilot plays for the run's length.
TEST_F(HeadlessHost, AutopilotAloneRunsTheGivenOrDefaultLength) {
    const ProgramRun given = KnockoutBinary::Run("--headless --autopilot --frames 120");
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_NE(given.out.find("ran 120 frames"), std::string::npos) << given.out;
    // Without a length the run lasts 180 frames, 3 seconds at 60 frames a second.
    const ProgramRun plain = KnockoutBinary::Run("--headless --autopilot");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("ran 180 frames"), std::string::npos) << plain.out;
}

TEST_F(HeadlessHost, HelpListsEveryFlagAndVariable) {
    const ProgramRun run = KnockoutBinary::Run("--help");
    EXPECT_EQ(run.exitCode, 0);
    // The list is kept by hand: a new flag or variable is checked only once its name is added
    // here.
    for (const char* word : {"--headless",
                             "--control",
                             "--script",
                             "--seed",
                             "--data-dir",
                             "--screen",
                             "--frames",
                             "--seconds",
                             "--autopilot",
                             "--play-by-play",
                             "--remote-config-url",
                             "--analytics-url",
                             "--test-build",
                             "--ads-fill",
                             "--ads-load-seconds",
                             "--screenshot-after",
                             "KNOCKOUT_DATA_DIR",
                             "KNOCKOUT_REMOTE_CONFIG_URL",
                             "KNOCKOUT_ANALYTICS_URL",
                             "KNOCKOUT_AD_SDK_KEY",
                             "KNOCKOUT_AD_BANNER_UNIT",
                             "KNOCKOUT_AD_INTERSTITIAL_UNIT",
                             "KNOCKOUT_AD_REWARDED_UNIT"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace ks::test
