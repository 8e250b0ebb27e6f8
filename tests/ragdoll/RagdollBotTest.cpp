// The ragdoll bot: its speed ramp and top speed, its stop before the referee looks, a late
// stop after a wrong draw, and what the time-out cancels.
#include <gtest/gtest.h>

#include <memory>

#include "modes/light/AdminController.h"
#include "ragdoll/BotHumanController.h"
#include "ragdoll/RagdollCrowdFixture.h"
#include "shared/EventID.h"

namespace {

using ks::Vec3;
using ks::test::MakeRagdollContestant;
using ks::test::MakeRagdollGround;
using ks::test::TestWorld;

// Follows the bot from the green light to its stop. The helper builds the ground, a referee with a
// chosen turn time and one bot; a StartMove event sets the bot walking, a Handle call makes it
// decide as a right or a wrong mover, and counting frames until isPauseMove is set measures when
// it holds. Since the bot draws its numbers at random, the timing tests run over several seeds and
// check ranges.
struct Bot {
    explicit Bot(TestWorld& tw, float scanTime = 3) {
        MakeRagdollGround(tw);
        auto* referee = tw.Make("Referee")->AddComponent<AdminController>();
        referee->rotateToScanDuration = scanTime;  // T = the whole turn to scan
        auto data = std::make_shared<CharacterBaseData>();
        // The top speed is drawn between these two, which gives the tests below their bounds.
        data->minScaleSpeed = 0.8f;
        data->maxScaleSpeed = 1.2f;
        bot = MakeRagdollContestant<BotHumanController>(tw, "Bot", Vec3(0), nullptr, "Bot", data)
                  .contestant;
        // One frame for the referee and the bot to come alive before a test posts events.
        tw.Frame();
    }
    // The bot walks at its top speed, as it does a little while after a green light.
    void WalkAtTopSpeed(TestWorld& tw) {
        GameEvents(tw.world()).Post(nullptr, EventID::StartMove);
        // Long enough for any draw: from 0.4 up to 1.2 at 0.05 a frame takes 16 frames, and this
        // is 60.
        tw.Seconds(1);
        // On failure this leaves the helper only; the calling test goes on.
        ASSERT_EQ(bot->scaleSpeed, bot->maxScaleSpeed);
    }
    // Seconds until the bot is told to hold, up to `limit`; -1 when it never is.
    double SecondsUntilHeld(TestWorld& tw, double limit) {
        // Counts from 1, so a hold seen after the first frame is 1/60 s. A limit of 2 gives 120
        // frames.
        for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
            tw.Frame();
            if (bot->isPauseMove) return f / 60.0;
        }
        return -1;
    }
    BotHumanController* bot = nullptr;
};

TEST(BotHumanController, RampsUpFromItsCreationSpeedAndHoldsItsTopSpeed) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        TestWorld tw(seed);
        Bot b(tw);
        BotHumanController* bot = b.bot;
        // The starting speed has a range of its own, apart from the data's 0.8 to 1.2 for the top
        // speed.
        EXPECT_GE(bot->scaleSpeed, 0.4f);
        EXPECT_LE(bot->scaleSpeed, 1.0f);
        EXPECT_GE(bot->maxScaleSpeed, 0.8f);
        EXPECT_LE(bot->maxScaleSpeed, 1.2f);
        GameEvents(tw.world()).Post(nullptr, EventID::StartMove);
        float last = bot->scaleSpeed;
        // Thirty frames could add 1.5, more than the widest possible gap of 0.8, so the ramp
        // reaches its top inside the loop and the rest shows that it stays there.
        for (int f = 0; f < 30; ++f) {
            tw.Frame();
            const float expected = std::min(last + 0.05f, bot->maxScaleSpeed);
            ASSERT_NEAR(bot->scaleSpeed, expected, 1e-5f) << "seed " << seed << " frame " << f;
            EXPECT_NEAR(bot->moveVector.z, bot->scaleSpeed, 1e-5f);
            last = bot->scaleSpeed;
        }
        EXPECT_EQ(bot->scaleSpeed, bot->maxScaleSpeed) << "holds its drawn top speed";
        EXPECT_TRUE(bot->isMoving);
    }
}

TEST(BotHumanController, ARightMoverStopsJustBeforeTheRefereeLooks) {
    // It holds between T - 1 and T - 0.5 seconds after the decision.
    for (float T : {3.0f, 4.0f}) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            TestWorld tw(seed);
            Bot b(tw, T);
            b.WalkAtTopSpeed(tw);
            b.bot->HandleMoveRight();
            const double held = b.SecondsUntilHeld(tw, 5);
            // With T = 3 the hold falls between 2 and 2.5 s, with T = 4 between 3 and 3.5 s; one
            // frame is allowed on either side.
            EXPECT_GE(held, T - 1 - 1.0 / 60) << "T " << T << " seed " << seed;
            EXPECT_LE(held, T - 0.5 + 1.0 / 60) << "T " << T << " seed " << seed;
            // The hold is only the start of the stop: the speed still has to run down to zero.
            tw.Seconds(1);
            EXPECT_EQ(b.bot->moveVector, Vec3(0)) << "slowed to a stop";
            EXPECT_FALSE(b.bot->isMoving);
        }
    }
}

TEST(BotHumanController, AWrongMoverWalksIntoTheRedLightThenSlowsToAStop) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        TestWorld tw(seed);
        Bot b(tw);
        b.WalkAtTopSpeed(tw);
        b.bot->HandleStillMoveAfterScan();
        tw.Seconds(0.19);
        EXPECT_FALSE(b.bot->isPauseMove);
        // The lowest top speed is 0.8, so anything above 0.79 means that the bot has not begun to
        // slow.
        EXPECT_GT(b.bot->moveVector.z, 0.79f) << "still walking at full speed";
        const double held = b.SecondsUntilHeld(tw, 2);
        // The 0.19 s already run is added back, so the range of 0.4 to 1.1 s counts from the
        // decision.
        EXPECT_GE(held + 0.19, 0.4 - 1.0 / 60) << "seed " << seed;
        EXPECT_LE(held + 0.19, 1.1 + 1.0 / 60) << "seed " << seed;
        EXPECT_FALSE(b.bot->isMoving);
        tw.Frame();
        EXPECT_EQ(b.bot->moveVector, Vec3(0));
    }
}

TEST(BotHumanController, FrightenCancelsAPendingStopButNotALateOne) {
    {
        TestWorld tw;
        Bot b(tw);
        b.WalkAtTopSpeed(tw);
        b.bot->HandleMoveRight();
        tw.Seconds(1);
        GameEvents(tw.world()).Post(nullptr, EventID::Frighten);
        // With T = 3 the stop was due 2 to 2.5 s after the decision. One second has passed, and
        // four more go well beyond it.
        EXPECT_EQ(b.SecondsUntilHeld(tw, 4), -1) << "the planned stop is gone";
        EXPECT_EQ(b.bot->scaleSpeed, b.bot->maxScaleSpeed) << "from 1 back to its top speed";
    }
    {
        TestWorld tw;
        Bot b(tw);
        b.WalkAtTopSpeed(tw);
        b.bot->HandleStillMoveAfterScan();
        tw.Frame();
        GameEvents(tw.world()).Post(nullptr, EventID::Frighten);
        // Here the stop is already under way after the wrong decision, and Frighten does not take
        // it back.
        EXPECT_GT(b.SecondsUntilHeld(tw, 2), 0) << "the tweens stop it after all";
    }
}

TEST(BotHumanController, AWinnerIgnoresTheMoveEventsAndAResetMakesItIdle) {
    TestWorld tw;
    Bot b(tw);
    b.WalkAtTopSpeed(tw);
    b.bot->Win();
    // Time for the win walk to end, so that the speed read below is at rest and a change can come
    // from the two events alone.
    tw.Seconds(3);
    auto& bus = GameEvents(tw.world());
    const float speed = b.bot->scaleSpeed;
    bus.Post(nullptr, EventID::ContinueMove);
    bus.Post(nullptr, EventID::Frighten);
    EXPECT_EQ(b.bot->scaleSpeed, speed);
    EXPECT_TRUE(b.bot->isPauseMove);
    b.bot->ResetState();
    EXPECT_FALSE(b.bot->isWin);
    EXPECT_FALSE(b.bot->isCanMove);
    EXPECT_TRUE(b.bot->isPauseMove);
    EXPECT_EQ(b.bot->moveVector, Vec3(0));
}

TEST(BotHumanController, GeneratedTablesEndAtOneHundredAndStandStillOneTimeInTwenty) {
    TestWorld tw;
    Bot b(tw);
    ASSERT_EQ(b.bot->moveRightDatas.size(), 2u);
    // The percents are rising bounds, not shares: 5 then 100 leaves 5 in 100 for standing still
    // and 95 for the other entry.
    EXPECT_EQ(b.bot->moveRightDatas[0].moveRightType, MoveRightType::NotMove);
    EXPECT_EQ(b.bot->moveRightDatas[0].percent, 5);
    EXPECT_EQ(b.bot->moveRightDatas[1].percent, 100);
    ASSERT_EQ(b.bot->moveWrongDatas.size(), 4u);
    // Compares the first three bounds with each other; the last is fixed at 100 below.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(b.bot->moveWrongDatas[i].percent, b.bot->moveWrongDatas[i - 1].percent);
    EXPECT_EQ(b.bot->moveWrongDatas[3].percent, 100);
}

}  // namespace
