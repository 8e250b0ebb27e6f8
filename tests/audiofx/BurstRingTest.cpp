// The rings of pooled bursts: the cursor wraps, a request while every element is busy restarts
// the oldest, and a single-element ring restarts its one burst at the new place. Bullets: each
// shot lands once, with its own target and callback, even on a bullet fired again mid-flight.
#include <gtest/gtest.h>

#include <vector>

#include "audiofx/BulletMove.h"
#include "audiofx/ObjectPooling.h"
#include "audiofx/PoolingParticleElement.h"
#include "content/GameScene.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

class BurstRingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), GameLaunch{});
        tw.Frames(2);
        pools = ObjectPooling::Instance.get();
        ASSERT_NE(pools, nullptr);
        ASSERT_GE(pools->hitAttacks.size(), 2u);
    }
    ks::test::TestWorld tw;
    ObjectPooling* pools = nullptr;
};

TEST_F(BurstRingTest, CursorWrapsAndTheOldestBurstIsRestartedWhereAsked) {
    const int n = static_cast<int>(pools->hitAttacks.size());
    for (int i = 0; i < n; ++i) pools->AssignHitAttackEffect(ks::Vec3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(pools->GetHitAttackIndex(), 0);  // wrapped after the last element
    for (const auto& e : pools->hitAttacks) EXPECT_TRUE(e->gameObject().activeSelf());
    // Every element is busy: the next request takes the first one again, at its new place.
    pools->AssignHitAttackEffect(ks::Vec3(0, 0, 42));
    EXPECT_EQ(pools->GetHitAttackIndex(), 1);
    EXPECT_EQ(pools->hitAttacks[0]->transform().position(), ks::Vec3(0, 0, 42));
    EXPECT_TRUE(pools->hitAttacks[0]->gameObject().activeSelf());
}

TEST_F(BurstRingTest, OneElementRingRestartsTheSameBurstAtTheSecondPlace) {
    pools->glassBreaks.resize(1);
    pools->SetGlassBreakIndex(0);
    PoolingParticleElement* only = pools->glassBreaks[0].get();
    ASSERT_NE(only, nullptr);
    pools->AssignGlassBreakEffect(ks::Vec3(1, 2, 3));
    pools->AssignGlassBreakEffect(ks::Vec3(4, 5, 6));
    EXPECT_EQ(pools->GetGlassBreakIndex(), 0);
    EXPECT_EQ(only->transform().position(), ks::Vec3(4, 5, 6));
    EXPECT_TRUE(only->gameObject().activeSelf());
    // Reused while shown, it keeps no self-hide of its own until the ring comes round again.
    tw.Seconds(only->lifeTime + 0.5);
    EXPECT_TRUE(only->gameObject().activeSelf());
}

TEST_F(BurstRingTest, EveryShotLandsOnceWithItsOwnTargetAndCallback) {
    pools->bullets.resize(1);  // one bullet, so the second shot must take it again
    pools->SetBulletIndex(0);
    BulletMove* bullet = pools->bullets[0].get();
    ASSERT_NE(bullet, nullptr);
    std::vector<int> landed;
    pools->StartSpawnBulletHitAttackEffect(ks::Vec3(1, 0, 0), [&] { landed.push_back(1); });
    tw.Frames(2);
    bullet->gameObject().SetActive(false);  // put away in flight: free for the next shot
    pools->StartSpawnBulletHitAttackEffect(ks::Vec3(2, 0, 0), [&] { landed.push_back(2); });
    tw.Seconds(0.5);
    EXPECT_EQ(landed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(bullet->gameObject().activeSelf());
    // The second landing's hit effect stands at the second target.
    const int last = (pools->GetHitAttackIndex() + static_cast<int>(pools->hitAttacks.size()) - 1) %
                     static_cast<int>(pools->hitAttacks.size());
    EXPECT_EQ(pools->hitAttacks[static_cast<size_t>(last)]->transform().position(),
              ks::Vec3(2, 0, 0));
}

}  // namespace
