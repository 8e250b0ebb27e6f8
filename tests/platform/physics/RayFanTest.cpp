// The ray fan against the broadphase walk: over random scenes of capsules, boxes, spheres and
// triggers on several layers, moving, resting and asleep, every ray of a fan (and rays past its
// ends, shorter rays, rays after a step or after a collider went away) gives exactly the hit
// that PhysicsWorld::Raycast gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/RayFan.h"

namespace ks::test {
namespace {

constexpr float kDeg = 3.14159265358979323846f / 180;

struct Scene {
    std::vector<GameObject*> objects;
    std::vector<Driver*> drivers;
};

Scene Build(TestWorld& tw, std::mt19937& rng) {
    auto real = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const char* layers[] = {"Default", "Enemy", "Character"};
    Scene s;
    s.objects.push_back(MakeStaticBox(tw, "floor", {0, -0.5f, 0}, {60, 1, 60}));
    const int walls = 3 + pick(6);
    for (int i = 0; i < walls; ++i) {
        GameObject* w = MakeStaticBox(tw, "wall", {real(-15, 15), real(0, 2), real(-15, 15)},
                                      {real(0.2f, 4), real(0.5f, 3), real(0.2f, 4)}, pick(5) == 0);
        w->transform().SetRotation(math::FromEuler({0, real(0, 90), 0}));
        w->SetLayer(layers[pick(3)]);
        s.objects.push_back(w);
    }
    const int crowd = 20 + pick(120);
    for (int i = 0; i < crowd; ++i) {
        GameObject* c = MakeCapsule(tw, "capsule", {real(-14, 14), 1, real(-14, 14)}, true);
        c->SetLayer(layers[pick(3)]);
        // Some run, some stand and fall asleep.
        if (pick(2) == 0) s.drivers.push_back(c->AddComponent<Driver>());
        s.objects.push_back(c);
    }
    const int balls = pick(6);
    for (int i = 0; i < balls; ++i) {
        GameObject* b = tw.Make("ball");
        b->transform().SetPosition({real(-10, 10), real(0.3f, 2), real(-10, 10)});
        b->AddComponent<SphereCollider>();
        b->SetLayer(layers[pick(3)]);
        s.objects.push_back(b);
    }
    return s;
}

void ExpectSame(bool fanHit, const RaycastHit& f, bool rayHit, const RaycastHit& r,
                const char* what, int index) {
    ASSERT_EQ(fanHit, rayHit) << what << " " << index;
    if (!rayHit) return;
    ASSERT_EQ(f.collider, r.collider) << what << " " << index;
    ASSERT_EQ(f.gameObject, r.gameObject) << what << " " << index;
    ASSERT_EQ(f.point, r.point) << what << " " << index;
    ASSERT_EQ(f.normal, r.normal) << what << " " << index;
    ASSERT_EQ(f.distance, r.distance) << what << " " << index;
}

TEST(RayFanTest, EveryRayHitsExactlyWhatTheBroadphaseWalkHitsOverRandomScenes) {
    int hits = 0;
    int rays = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        auto real = [&](float a, float b) {
            return std::uniform_real_distribution<float>(a, b)(rng);
        };
        TestWorld tw;
        Scene scene = Build(tw, rng);
        for (Driver* d : scene.drivers) d->velocity = {real(-4, 4), 0, real(-4, 4)};
        Step(tw, 20 + static_cast<int>(seed % 40));
        PhysicsWorld& physics = Physics(tw);
        const Vec3 origin{real(-16, 16), real(0.2f, 2.2f), real(-16, 16)};
        const float centre = real(-360, 360);
        const float width = seed % 6 == 0 ? 360 : real(1, 200);
        const float radius = real(5, 40);
        const uint32_t masks[] = {~0u, Layers::GetMask({"Enemy", "Character"}),
                                  Layers::GetMask({"Default"})};
        const uint32_t mask = masks[seed % 3];
        RayFan fan;
        fan.Begin(physics, origin, centre - width / 2, centre + width / 2, radius, mask);
        auto cast = [&](float yaw, float length, const char* what, int index) {
            const Vec3 dir{std::sin(yaw * kDeg), 0, std::cos(yaw * kDeg)};
            RaycastHit f, y, r;
            const bool fh = fan.Cast(dir, length, f);
            const bool yh = fan.Cast(dir, yaw, length, y);  // its wedge from the yaw given
            const bool rh = physics.Raycast(origin, dir, length, mask, r);
            ExpectSame(fh, f, rh, r, what, index);
            ExpectSame(yh, y, rh, r, what, index);
            hits += rh ? 1 : 0;
            ++rays;
        };
        // The fan itself, then bisections between neighbours as an edge search makes them.
        const int steps = 320;
        for (int i = 0; i <= steps; ++i) {
            cast(centre - width / 2 + width * static_cast<float>(i) / steps, radius, "fan", i);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (int i = 0; i < 200; ++i) {
            const float a = centre - width / 2 + width * real(0, 1);
            cast(a, radius, "between", i);
            cast(a, radius * real(0, 1), "shorter", i);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Past the ends and longer than the fan: answered through Raycast, still the same.
        cast(centre + width / 2 + 5, radius, "past the end", 0);
        cast(centre, radius * 2, "longer", 0);
        // A step moves what is gathered; a collider leaving drops out at once.
        Step(tw, 3);
        for (int i = 0; i < 60; ++i)
            cast(centre - width / 2 + width * real(0, 1), radius, "moved", i);
        for (size_t i = 1; i < scene.objects.size(); i += 3) scene.objects[i]->SetActive(false);
        for (int i = 0; i < 60; ++i)
            cast(centre - width / 2 + width * real(0, 1), radius, "gone", i);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Crowded enough that many of the rays compared stop at something.
    EXPECT_GT(hits, rays / 8) << hits << " hits of " << rays << " rays";
}

// A fan over a crowd looks at a short list per ray: only what its sector can reach is gathered.
TEST(RayFanTest, GathersOnlyWhatTheSectorReaches) {
    TestWorld tw;
    MakeStaticBox(tw, "floor", {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 10; ++i) MakeCapsule(tw, "ahead", {static_cast<float>(i) - 5, 1, 10});
    for (int i = 0; i < 10; ++i) MakeCapsule(tw, "behind", {static_cast<float>(i) - 5, 1, -10});
    Step(tw);
    RayFan fan;
    fan.Begin(Physics(tw), {0, 1, 0}, -30, 30, 20, ~0u);
    RaycastHit hit;
    ASSERT_TRUE(fan.Cast({0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.gameObject->name(), "ahead");
    // The ten ahead; neither those behind nor the floor below the fan's plane.
    EXPECT_EQ(fan.candidateCount(), 10);
}

}  // namespace
}  // namespace ks::test
