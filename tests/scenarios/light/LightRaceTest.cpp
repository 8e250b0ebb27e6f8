// Whole light races in the real scene, watched frame by frame: nobody is launched faster than
// a runner, nobody leaves the course, corpses never win, the crowd starts apart, and a bot that
// keeps the rules is not shot for standing still.
#include <gtest/gtest.h>

#include <iostream>

#include "RaceWatch.h"

namespace {

using ks::test::Describe;
using ks::test::RaceFigures;
using ks::test::RaceWatch;

// The fastest a runner goes on its own is speedMove 5 x the top speed factor 1.2; a bump's
// push (force 100 for one 0.02 s step on a body of mass 1) may add 2 more.
constexpr float kFastestAllowed = 8.5f;

void ExpectOnTheCourse(const RaceFigures& f, uint64_t seed) {
    EXPECT_LE(f.fastestSpeed, kFastestAllowed) << "seed " << seed << ": " << Describe(f);
    EXPECT_GT(f.lowestY, -0.2f) << "seed " << seed << ": " << Describe(f);
    EXPECT_LT(f.widestX, 6.0f) << "seed " << seed << ": " << Describe(f);
    EXPECT_LT(f.furthestZ, 38.0f) << "seed " << seed << ": " << Describe(f);
    EXPECT_EQ(f.deadWinners, 0) << "seed " << seed << ": " << Describe(f);
    EXPECT_EQ(f.overlapsAtStart, 0) << "seed " << seed << ": " << Describe(f);
}

// The bots alone, until the time runs out: every bot either crosses or is shot.
TEST(LightRace, TheCrowdRunsItsRaceOnTheCourse) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        RaceWatch race(seed);
        race.Start(RaceWatch::Player::Absent);
        const RaceFigures f = race.Run(75, 2);
        std::cout << "crowd race, seed " << seed << ": " << Describe(f) << "\n";
        ExpectOnTheCourse(f, seed);
        // Every bot has finished or been caught before the minute is up: none is pinned
        // anywhere on the course, running in place, to be executed at the time-out.
        EXPECT_EQ(f.botsLeftAtTimeOut, 0) << "seed " << seed << ": " << Describe(f);
        // A bot shot just before it crosses may still win (its bullet lands too late).
        EXPECT_GE(f.botsFinished + f.botsShotRunning + f.botsShotStanding, 24)
            << "seed " << seed << ": " << Describe(f);
        EXPECT_GE(f.botsFinished, 1) << "seed " << seed << ": " << Describe(f);
    }
}

// The player in the crowd under the autopilot, bumps included, wins.
TEST(LightRace, ThePlayerWinsFromTheStartBlock) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        RaceWatch race(seed);
        race.Start(RaceWatch::Player::Autopilot);
        const RaceFigures f = race.Run(75, 0.5);
        std::cout << "player race, seed " << seed << ": " << Describe(f) << "\n";
        ExpectOnTheCourse(f, seed);
        EXPECT_TRUE(f.playerWon) << "seed " << seed << ": " << Describe(f);
    }
}

// A player who has not set off yet stands at the front row's end, out of the crowd's columns:
// the rows behind run past instead of knocking it over under the doll's eyes.
TEST(LightRace, APlayerStandingOnTheStartBlockIsNotRunDown) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        RaceWatch race(seed);
        race.Start(RaceWatch::Player::StandsStill);
        const RaceFigures f = race.Run(30, 0.5);
        EXPECT_FALSE(f.playerShot) << "seed " << seed << ": " << Describe(f);
    }
}

}  // namespace
