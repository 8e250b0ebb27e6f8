// The season's account as ./play prints it: it ends with the season's win, even when the run
// itself goes on and the next season's lights, shots and modes follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

TEST(PlayByPlay, SaysNothingAfterTheSeasonIsWonWhileTheRunGoesOn) {
    ASSERT_TRUE(std::filesystem::exists(KnockoutBinary::Path()))
        << "build the knockout target and set KS_BINARY_DIR";
    // The season of seed 3 is won after about 88 s; twenty more seconds see the next season's
    // light mode shown, its green light and its first outs.
    const ProgramRun run =
        KnockoutBinary::Run("--headless --autopilot --play-by-play --seed 3 --seconds 110");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("ran 6600 frames"), std::string::npos) << run.out;
    const size_t won = run.out.find("The season is won");
    ASSERT_NE(won, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("The season is won", won + 1), std::string::npos) << run.out;
    std::istringstream rest(run.out.substr(run.out.find('\n', won) + 1));
    std::string line;
    int lines = 0;
    while (std::getline(rest, line)) {
        ++lines;
        EXPECT_EQ(line.rfind("knockout: ran", 0), 0u) << "told after the end: " << line;
    }
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace ks::test
