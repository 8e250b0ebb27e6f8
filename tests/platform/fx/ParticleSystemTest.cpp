// Particles: bursts capped by maxParticles, lifetimes, stop and clear, and a pool that does
// not grow once warm.
#include <gtest/gtest.h>

#include "platform/fx/FxSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Returns a stopped, empty system with no steady emission, so particles come just from the burst a
// test sets. Stop(true) comes first to discard whatever the component may have begun with its
// default settings.
ParticleSystem* MakeSystem(test::TestWorld& tw) {
    auto* ps = tw.Make("Fx")->AddComponent<ParticleSystem>();
    ps->Stop(true);
    ps->emissionRate = 0;
    ps->looping = false;
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    return ps;
}

// The expected count is the burst limited to 0 through maxParticles: 25 with a cap of 10 gives 10,
// and -3 gives 0.
struct BurstCase {
    int burst;
    int maxParticles;
    int alive;
};

class ParticleBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ParticleBurst, BurstAtTimeZeroIsCappedByMaxParticles) {
    test::TestWorld tw;
    ParticleSystem* ps = MakeSystem(tw);
    ps->SetMaxParticles(GetParam().maxParticles);
    ps->SetBurst(GetParam().burst);
    ps->Play();
    // No frame has run yet, so Play itself must emit the burst. One frame later the count is
    // unchanged, since 1/60 s is far below the 0.5 s lifetime.
    EXPECT_EQ(ps->particleCount(), GetParam().alive);
    tw.Frame();
    EXPECT_EQ(ps->particleCount(), GetParam().alive);
}

INSTANTIATE_TEST_SUITE_P(Counts, ParticleBurst,
                         ::testing::Values(BurstCase{5, 5, 5}, BurstCase{15, 100, 15},
                                           BurstCase{25, 10, 10}, BurstCase{0, 10, 0},
                                           BurstCase{-3, 10, 0}));

TEST(ParticleSystem, ParticlesMoveLiveOutTheirLifeAndTheSystemStops) {
    test::TestWorld tw;
    ParticleSystem* ps = MakeSystem(tw);
    ps->SetBurst(20);
    // No spread, so the particles fly straight along the object's forward axis, and 6 units per
    // second for 0.1 s moves them from z 5 to 5.6.
    ps->shapeAngle = 0;
    ps->startSpeed = 6;
    ps->transform().SetPosition({0, 0, 5});
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    tw.Frames(6);  // 0.1 s along +z at 6 units per second
    EXPECT_NEAR(ps->particles()[0].position.z, 5.6f, 1e-3);
    EXPECT_LT(ps->particles()[0].color.a, 1);  // fading
    // Brings the clock to 0.6 s, past the 0.5 s lifetime but still inside the one-second cycle.
    tw.Seconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);
    tw.Seconds(0.5);  // the one-second cycle is over
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, StopLetsParticlesFinishAndClearEndsThemAtOnce) {
    test::TestWorld tw;
    ParticleSystem* ps = MakeSystem(tw);
    ps->SetBurst(8);
    ps->Play();
    ps->Stop();
    // Playing and stopped are not opposites. After a plain Stop with particles alive both read
    // false, and isStopped turns true only once the last of them has died, here within 0.6 s.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 8);
    tw.Seconds(0.6);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    ps->Play();  // already playing: no second burst
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Stop(true);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, RateEmitsOverTimeAndLoopingRepeatsTheBurst) {
    test::TestWorld tw;
    ParticleSystem* ps = MakeSystem(tw);
    ps->looping = true;
    ps->duration = 0.5f;
    // Longer than the whole test, so no particle dies and the count is simply the sum of what was
    // emitted.
    ps->startLifetime = 10;
    ps->emissionRate = 60;  // one a frame
    ps->SetBurst(3);
    ps->Play();
    tw.Frames(31);  // just past one cycle: the second burst came as it wrapped
    // Three from the first burst, one for each of 31 frames and three from the repeat make 37. The
    // margin of one allows for rounding in the emission clock.
    EXPECT_NEAR(ps->particleCount(), 3 + 31 + 3, 1);
}

TEST(ParticleSystem, WarmPoolNeverGrowsWhileTheCapMovesEveryFrame) {
    test::TestWorld tw;
    ParticleSystem* ps = MakeSystem(tw);
    ps->looping = true;
    ps->emissionRate = 600;
    ps->SetMaxParticles(25);
    ps->Play();
    tw.Frames(5);  // ten a frame: the pool has grown to the cap of 25
    ASSERT_EQ(ps->particleCount(), 25);
    // Both the address and the capacity are kept, because a reallocation could move the pool
    // without changing its capacity.
    const Particle* data = ps->particles();
    const size_t capacity = ps->poolCapacity();
    for (int frame = 0; frame < 120; ++frame) {
        const int band = frame % 3;  // as the needle's bands change its cap
        ps->SetBurst(5 + 10 * band);
        // The cap runs through 5, 15 and 25 and does not exceed the warmed size, so there is no
        // need to allocate. Falling from 25 back to 5 must trim the live particles by the end of
        // that same frame.
        ps->SetMaxParticles(5 + 10 * band);
        tw.Frame();
        EXPECT_LE(ps->particleCount(), 5 + 10 * band);
    }
    EXPECT_EQ(ps->particles(), data);
    EXPECT_EQ(ps->poolCapacity(), capacity);
}

TEST(ParticleSystem, HiddenObjectStopsItsEffectAndShowingPlaysItAgain) {
    test::TestWorld tw;
    ParticleSystem* ps = MakeSystem(tw);
    // Set after the component was added, so it takes effect when the object is shown again.
    ps->playOnAwake = true;
    ps->SetBurst(4);
    ps->gameObject().SetActive(false);
    EXPECT_TRUE(ps->isStopped());
    // A hidden system also leaves the service's list, not merely its playing state.
    EXPECT_EQ(tw->Service<FxSystem>().particleSystems().size(), 0u);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // The burst is emitted again as part of showing the object, before any frame runs.
    EXPECT_EQ(ps->particleCount(), 4);
}

}  // namespace
}  // namespace ks
