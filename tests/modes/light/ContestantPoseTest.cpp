// The contestants' bodies in the real scene: what the animator plays is what the body shows, and
// two moves that both hold never hand the state back and forth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "characters/BotController.h"
#include "characters/CharacterBase.h"
#include "content/GameScene.h"
#include "content/light/ContestantPose.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

// Loads the whole game scene and works on one contestant, Bot3, whose controller sits on the root
// object while the animator sits on its Body child. The launch member is declared ahead of the
// world so that it is destroyed after it.
struct Crowd {
    Crowd() {
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
        ks::GameObject* root = tw->Find("World/CharacterManager/Bot3");
        bot = root->GetComponent<BotController>();
        body = tw->Find("World/CharacterManager/Bot3/Body");
    }
    ks::Animator& Anim() const { return *body->GetComponent<ks::Animator>(); }
    ks::Vec3 BodyEuler() const { return body->transform().localEulerAngles(); }
    GameLaunch launch;
    ks::test::TestWorld tw;
    BotController* bot = nullptr;
    ks::GameObject* body = nullptr;
};

TEST(ContestantPose, PoseKindsByStateName) {
    using K = ContestantPose::Kind;
    // Numbered variants count with their family: MoveOver3 is a Stumble and Death5 a Death.
    const std::pair<const char*, K> table[] = {
        {"Idle", K::Rest},     {"Run", K::Run},      {"MoveOver3", K::Stumble},
        {"Tumble", K::Tumble}, {"Death5", K::Death}, {"Dance1", K::Dance},
        {"Sit", K::Sit},       {"Jump", K::Jump},    {"FallingDown", K::Fall}};
    for (const auto& [name, kind] : table) EXPECT_EQ(ContestantPose::KindOf(name), kind) << name;
}

TEST(ContestantPose, AShotStumblerLiesDownAndAResetStandsItUp) {
    Crowd c;
    ASSERT_NE(c.bot, nullptr);
    ASSERT_NE(c.body, nullptr);
    // Shot in the middle of a stumble: both moves' conditions hold at once.
    c.Anim().SetInteger(CharacterBase::MoveOverAnim, 2);
    // The stumble has to be under way before the shot, or the two moves would not compete.
    c.tw.Frames(2);
    ASSERT_TRUE(c.Anim().IsInState("MoveOver2"));
    c.bot->OnBulletMoveComplete(true);
    c.tw.Seconds(1.0);
    const std::string state = c.Anim().CurrentStateName();
    // Only the prefix is compared, because which numbered death plays is left open.
    EXPECT_EQ(state.rfind("Death", 0), 0u) << state;
    // If the two states kept replacing each other, each entry would restart the clip and the time
    // would stay near 0.
    EXPECT_GT(c.Anim().NormalizedTime(), 0.6f) << "the clip plays on instead of restarting";
    const ks::Vec3 down = c.BodyEuler();
    // The remainder folds the angle into -180 to 180, so 270 reads as -90 and the absolute value
    // accepts either sign.
    EXPECT_NEAR(std::abs(std::remainder(down.x, 360.0f)), 90.0f, 1.0f) << "lying on its back";

    c.bot->ResetState();
    c.tw.Frames(3);
    EXPECT_TRUE(c.Anim().IsInState("Idle"));
    const ks::Vec3 up = c.BodyEuler();
    EXPECT_NEAR(std::remainder(up.x, 360.0f), 0.0f, 0.01f);
    EXPECT_NEAR(c.body->transform().localPosition().y, 0.0f, 1e-4f);
}

}  // namespace
