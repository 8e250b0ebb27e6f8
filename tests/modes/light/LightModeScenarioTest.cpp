// The light mode in the real scene: the autopilot wins it, and a player who keeps running is
// shot at the first red light.
#include <gtest/gtest.h>

#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "modes/light/AdminController.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace {

// Runs the full game for one seed. The two pointers are singletons of the loaded scene, so they
// are read only after the first 30 frames, and each run needs its own LightMode.
struct LightMode {
    explicit LightMode(uint64_t seed) : tw(seed) {
        LoadGameScene(tw.world(), launch);
        tw.Frames(30);
        gm = GameManager::Instance.get();
        player = PlayerBase::Instance.get();
    }
    void Start() {
        gm->StartGameFromTut();
        tw.Frames(2);
    }
    GameLaunch launch;
    ks::test::TestWorld tw;
    GameManager* gm = nullptr;
    PlayerBase* player = nullptr;
};

TEST(LightModeScenario, AutopilotWinsWithTimeToSpare) {
    // Two seeds give the referee different random green times, so the win does not hang on one
    // lucky timeline.
    for (uint64_t seed : {1u, 4u}) {
        LightMode mode(seed);
        ASSERT_NE(mode.gm, nullptr);
        ASSERT_NE(mode.player, nullptr);
        mode.Start();
        const auto* op = mode.tw->Service<ks::ProtocolOps>().Find("autopilot");
        ASSERT_NE(op, nullptr);
        ks::Json answer;
        std::string error;
        ASSERT_TRUE((*op)(ks::Json{{"op", "autopilot"}, {"on", true}}, answer, error)) << error;
        double seconds = 0;
        // Polls in half-second steps until a win, a death or 60 s. The measured time is therefore
        // rounded up to the next half second, and the limit below admits 54.5 s at most.
        while (seconds < 60 && !mode.player->isWin && !mode.player->isTempDeath) {
            mode.tw.Seconds(0.5);
            seconds += 0.5;
        }
        EXPECT_TRUE(mode.player->isWin) << "seed " << seed;
        EXPECT_FALSE(mode.player->isTempDeath) << "seed " << seed;
        EXPECT_LT(seconds, 55.0) << "seed " << seed;
    }
}

TEST(LightModeScenario, ARunnerIsShotAtTheFirstRedLight) {
    LightMode mode(1);
    ASSERT_NE(mode.player, nullptr);
    mode.Start();
    // Holds the stick fully forward for the rest of the test, through green and red alike.
    mode.tw->Service<ks::Input>().SetJoystickOverride(true, ks::Vec2(0, 1));
    AdminController* admin = AdminController::GetInstance();
    ASSERT_NE(admin, nullptr);
    // The referee draws rotateToScanDuration when a green light begins, so the value may be read
    // only once the first one has started.
    mode.tw.Seconds(0.2);
    // The first sweep opens 2H + T after the first green light; give the bullet time to land.
    const double firstSweep = 2 * admin->headRotDuration + admin->rotateToScanDuration;
    mode.tw.Seconds(firstSweep + 1.0);
    EXPECT_TRUE(mode.player->isTempDeath);
    EXPECT_TRUE(mode.player->isDeath);
    EXPECT_FALSE(mode.player->isWin);
}

}  // namespace
