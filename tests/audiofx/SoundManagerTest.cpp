// The sound pool and the bullet and burst cursors in the real scene.
#include <gtest/gtest.h>

#include "audiofx/BulletMove.h"
#include "audiofx/ObjectPooling.h"
#include "audiofx/PoolingParticleElement.h"
#include "audiofx/SoundManager.h"
#include "content/GameScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/storage/SettingsService.h"
#include "shared/SavedKeys.h"
#include "support/TestWorld.h"

namespace {

// Each test calls Load first; until then both pointers are null. They point into the scene that tw
// holds and own nothing.
class PoolTest : public ::testing::Test {
  protected:
    void Load() {
        LoadGameScene(tw.world(), GameLaunch{});
        tw.Frames(2);
        sound = SoundManager::Instance.get();
        pools = ObjectPooling::Instance.get();
        ASSERT_TRUE(sound && pools);
    }
    ks::test::TestWorld tw;
    SoundManager* sound = nullptr;
    ObjectPooling* pools = nullptr;
};

TEST_F(PoolTest, PoolGrowsOneAtATimeAndTakesOverTheOldestAtTwenty) {
    Load();
    const size_t start = sound->singleSoundFxs.size();
    std::vector<ks::AudioSource*> used;
    // No frame runs between these calls, so no effect can finish and hand its source back. Twenty
    // calls therefore need twenty sources at once, and the pool ends at exactly 20.
    for (int i = 0; i < 20; ++i)
        used.push_back(sound->PlayAndReturnSingleSoundFx(SingleSoundFx::Death, false));
    EXPECT_EQ(sound->singleSoundFxs.size(), 20u);
    EXPECT_GT(20u, start);
    ks::AudioSource* taken = sound->PlayAndReturnSingleSoundFx(SingleSoundFx::Button, false);
    EXPECT_EQ(taken, used.front());
    EXPECT_EQ(sound->singleSoundFxs.size(), 20u);
    // The source taken over goes to the back of the active list, so it now counts as the youngest.
    EXPECT_EQ(sound->singleSoundActived.back().get(), taken);
    tw.Seconds(1);
    EXPECT_EQ(sound->singleSoundActived.size(), 0u);
}

TEST_F(PoolTest, SoundOffPlaysNothingAndLoopStillStops) {
    Load();
    sound->PlayLoopSoundFx(LoopSoundFx::Pop);
    sound->PlayLoopSoundFx(LoopSoundFx::Pop);
    EXPECT_EQ(sound->loopSoundActived.size(), 1u);
    sound->TurnOnOffSound();
    // The default of 1 means a key that was never written would read as on and fail here.
    EXPECT_EQ(tw->Service<ks::SettingsService>().store().GetInt(SavedKeys::MusicOn, 1), 0);
    EXPECT_EQ(sound->PlayAndReturnSingleSoundFx(SingleSoundFx::Shoot, true), nullptr);
    sound->StopLoopSoundFx(LoopSoundFx::Pop);
    EXPECT_TRUE(sound->loopSoundActived.empty());
}

TEST_F(PoolTest, BulletSidesFollowTheCursorAndBurstsLandOnTheTarget) {
    Load();
    // The side goes with the bullet's index, not with the count of shots: indices 0, 1, 2 give + -
    // +, and the fourth shot is index 0 again, so two + stand side by side.
    pools->bullets.resize(3);  // an odd ring: + - + + - +
    std::vector<float> sides;
    int landed = 0;
    for (int i = 0; i < 6; ++i) {
        // The bullet is picked before the shot, because the shot moves the cursor on.
        BulletMove* b = pools->bullets[static_cast<size_t>(pools->bulletIndex)].get();
        pools->StartSpawnBulletHitAttackEffect(ks::Vec3(1, 0, 5), [&] { ++landed; });
        // Read before any frame runs, while the bullet is still at its start; the target's own x
        // is 1 and would make every side positive.
        sides.push_back(b->transform().position().x > 0 ? 1.0f : -1.0f);
        tw.Seconds(0.2);
    }
    EXPECT_EQ(sides, (std::vector<float>{1, -1, 1, 1, -1, 1}));
    EXPECT_EQ(landed, 6);
    auto* burst = pools->hitAttacks[5].get();
    EXPECT_NEAR(burst->transform().position().z, 5, 1e-4);
}

}  // namespace
