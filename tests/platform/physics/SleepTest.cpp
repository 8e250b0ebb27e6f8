// Bodies at rest: they sleep after the world's sleep delay, go on touching the floor without
// stay callbacks or exits, and wake when a runner reaches them; a runner only keeps awake the
// bodies it touches.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace ks::test {
namespace {

struct RestingPair {
    GameObject* still;
    GameObject* far;
    Listener* listener;
};

// Two capsules standing on a floor, 6 units apart.
RestingPair StandTwo(TestWorld& tw) {
    MakeStaticBox(tw, "floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* still = MakeCapsule(tw, "still", {0, 1, 0}, true);
    GameObject* far = MakeCapsule(tw, "far", {0, 1, 6}, true);
    auto* l = still->AddComponent<Listener>();
    return {still, far, l};
}

TEST(SleepTest, RestingBodySleepsAfterTheDelayAndKeepsTouchingQuietly) {
    TestWorld tw;
    ASSERT_FLOAT_EQ(Physics(tw).sleepDelay(), 0.5f);
    RestingPair p = StandTwo(tw);
    auto* body = p.still->GetComponent<Rigidbody>();
    Step(tw, 10);  // settled on the floor, still well inside the delay
    EXPECT_FALSE(body->IsSleeping());
    Step(tw, 40);  // 1 s in all
    EXPECT_TRUE(body->IsSleeping());
    const int stays = p.listener->stays;
    Step(tw, 20);
    EXPECT_EQ(p.listener->stays, stays) << "a sleeping pair sends no stays";
    EXPECT_EQ(p.listener->exits, 0) << "nor does it end";
    EXPECT_EQ(p.listener->enters, 1);
    EXPECT_NEAR(p.still->transform().position().y, 1, 0.05f);
}

TEST(SleepTest, RunnerWakesWhatItTouchesAndNothingElse) {
    TestWorld tw;
    RestingPair p = StandTwo(tw);
    Step(tw, 50);
    ASSERT_TRUE(p.still->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(p.far->GetComponent<Rigidbody>()->IsSleeping());
    GameObject* runner = MakeCapsule(tw, "runner", {0, 1, -3}, true);
    runner->AddComponent<Driver>()->velocity = {0, 0, 3};
    Step(tw, 45);  // closes the 2-unit gap in about 0.7 s, then pushes
    EXPECT_FALSE(p.still->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_GT(p.still->transform().position().z, 0.1f);
    EXPECT_TRUE(p.far->GetComponent<Rigidbody>()->IsSleeping())
        << "a body the runner never touched sleeps on";
}

TEST(SleepTest, RefusesANonPositiveDelay) {
    TestWorld tw;
    const int before = WarningsLogged();
    Physics(tw).SetSleepDelay(0);
    Physics(tw).SetSleepDelay(-1);
    EXPECT_EQ(WarningsLogged(), before + 2);
    EXPECT_FLOAT_EQ(Physics(tw).sleepDelay(), 0.5f);
}

}  // namespace
}  // namespace ks::test
