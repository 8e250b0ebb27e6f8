// The player's steering: speed grows with the square of the stick's deflection, a deflection
// below the reach does nothing, and a release starts one slow-down only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "characters/PlayerBase.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/ui/Joystick.h"
#include "support/TestWorld.h"

namespace {

struct Rig {
    explicit Rig(ks::test::TestWorld& tw) {
        tw->BeginConstruction();
        stick = tw.Make("Stick")->AddComponent<ks::Joystick>();
        ks::GameObject* o = tw.Make("Player");
        o->SetTag("Player");
        body = o->AddComponent<ks::Rigidbody>();
        body->SetUseGravity(false);
        player = o->AddComponent<PlayerBase>();
        auto data = std::make_shared<CharacterBaseData>();
        data->speedMove = 2;
        player->baseData = data;
        player->scaleSpeed = 1.5f;  // the template's value, copied at start
        player->joyInput = stick;
        tw->EndConstruction();
        tw.Frame();
        player->OnStartMove();
    }
    void Stick(ks::test::TestWorld& tw, float x, float y, int frames = 2) {
        tw->Service<ks::Input>().SetJoystickOverride(true, {x, y});
        tw.Frames(frames);
    }
    ks::Joystick* stick = nullptr;
    ks::Rigidbody* body = nullptr;
    PlayerBase* player = nullptr;
};

TEST(PlayerSteering, SpeedGrowsWithTheSquareOfTheDeflection) {
    struct Case {
        float deflection;
        float speed;  // speedMove 2 x deflection^2 x scaleSpeed 1.5
    };
    for (const Case c : {Case{0.25f, 0.0f}, Case{0.5f, 0.75f}, Case{1.0f, 3.0f}}) {
        ks::test::TestWorld tw;
        Rig rig(tw);
        rig.Stick(tw, 0, c.deflection);
        EXPECT_NEAR(rig.body->velocity().z, c.speed, 1e-3f) << "deflection " << c.deflection;
        EXPECT_EQ(rig.player->isMoving, c.speed > 0) << "deflection " << c.deflection;
    }
}

TEST(PlayerSteering, ReleaseStartsOneSlowDownAndClearsMovingAtItsEnd) {
    ks::test::TestWorld tw;
    Rig rig(tw);
    rig.Stick(tw, 0, 1);
    ASSERT_TRUE(rig.player->isMoving);
    const int id = rig.player->gameObject().GetInstanceID();
    rig.Stick(tw, 0, 0, 1);  // released
    EXPECT_TRUE(tw->tweens().IsTweening(id));
    EXPECT_TRUE(rig.player->isMoving) << "still moving for the referee during the slow-down";
    rig.Stick(tw, 0, 0, 1);  // released again
    tw.Seconds(0.2);
    EXPECT_FALSE(tw->tweens().IsTweening(id));
    EXPECT_FALSE(rig.player->isMoving);
    EXPECT_NEAR(rig.body->velocity().z, 0, 1e-4f);
}

// A partial release (the stick eased back below the reach) slows the player down along the
// stick's direction and never speeds it up first; a full release stops it at once.
TEST(PlayerSteering, AReleaseNeverRaisesTheSpeed) {
    struct Case {
        float runDeflection;
        float releasedTo;
    };
    for (const Case c : {Case{1.0f, 0.25f}, Case{1.0f, 0.1f}, Case{0.6f, 0.29f}, Case{1.0f, 0}}) {
        ks::test::TestWorld tw;
        Rig rig(tw);
        rig.Stick(tw, 0, c.runDeflection);
        const float running = rig.body->velocity().z;
        ASSERT_GT(running, 0);
        tw->Service<ks::Input>().SetJoystickOverride(true, {0, c.releasedTo});
        float fastest = 0;
        for (int frame = 0; frame < 12; ++frame) {
            tw.Frame();
            fastest = std::max(fastest, ks::math::Length(rig.body->velocity()));
        }
        EXPECT_LE(fastest, running + 1e-4f) << c.runDeflection << " -> " << c.releasedTo;
        EXPECT_NEAR(ks::math::Length(rig.body->velocity()), 0, 1e-4f)
            << c.runDeflection << " -> " << c.releasedTo;
    }
}

TEST(PlayerSteering, ReleasingTwiceWithoutMovingMakesOneSlowDownTween) {
    ks::test::TestWorld tw;
    Rig rig(tw);
    rig.Stick(tw, 0, 1);
    rig.Stick(tw, 0, 0, 1);
    rig.Stick(tw, 0, 0.1f, 1);  // below the reach: still released
    rig.Stick(tw, 0, 0, 1);
    EXPECT_EQ(tw->tweens().Kill(rig.player->gameObject().GetInstanceID()), 1);
}

}  // namespace
