// The vision scanner: who its rays shoot, occlusion, the cone mesh, and a step count of 0.
#include <gtest/gtest.h>

#include <vector>

#include "characters/CharacterBase.h"
#include "modes/light/FieldOfViewPolygon.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Mesh.h"
#include "support/TestWorld.h"

// A contestant whose moving state the test sets, counting the shots it receives.
class ProbeContestant : public CharacterBase {
    KS_COMPONENT(ProbeContestant, CharacterBase)

  public:
    bool moving = false;
    int shots = 0;
    bool Moving() override { return moving; }
    // The override only records the call and leaves the object in the world, so one probe can be
    // shot on several frames. Tests therefore ask for more than 0 shots, not exactly 1.
    void Death(bool isRemove) override {
        ++shots;
        lastRemove = isRemove;
    }
    bool lastRemove = false;
};
KS_REFLECT(ProbeContestant) {}

namespace {

// One world with a scanner at height 1 facing +z. Pointers it hands out belong to that world, so
// they are valid only while the Scanner lives.
struct Scanner {
    Scanner() {
        ks::GameObject* pivot = tw.Make("Pivot");
        pivot->transform().SetPosition(ks::Vec3(0, 1, 0));
        ks::GameObject* o = tw.Make("FieldOfViewPolygon", pivot);
        fov = o->AddComponent<FieldOfViewPolygon>();
        fov->viewRadius = 30;
        fov->viewAngle = 20;
        fov->meshResolution = 1;
        // Each edge search costs this many extra rays; AnEdgeAddsItsSearchRays counts in multiples
        // of 4 and must change with it.
        fov->edgeResolveIterations = 4;
        fov->edgeDstThreshold = 0.5f;
        // Every layer bit is set, so walls and probes are hit without being given a layer.
        fov->obstacleMask = ~0u;
    }
    ProbeContestant* Contestant(ks::Vec3 at, bool moving) {
        ks::GameObject* o = tw.Make("Probe");
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<ks::CapsuleCollider>();
        c->SetRadius(0.4f);
        c->SetHeight(2.0f);
        auto* p = o->AddComponent<ProbeContestant>();
        p->moving = moving;
        return p;
    }
    void Wall(ks::Vec3 at) {
        ks::GameObject* o = tw.Make("Wall");
        o->transform().SetPosition(at);
        o->AddComponent<ks::BoxCollider>()->SetSize(ks::Vec3(3, 3, 0.5f));
    }
    ks::test::TestWorld tw;
    FieldOfViewPolygon* fov = nullptr;
};

TEST(VisionScanner, ShootsAMoverInTheConeOnceAndRemovesIt) {
    Scanner s;
    ProbeContestant* p = s.Contestant(ks::Vec3(0, 1, 10), true);
    s.tw.Frames(3);
    EXPECT_GT(p->shots, 0);
    EXPECT_TRUE(p->lastRemove);
}

TEST(VisionScanner, NeverShootsAContestantStandingStill) {
    Scanner s;
    ProbeContestant* p = s.Contestant(ks::Vec3(0, 1, 10), false);
    // The long silence alone could also mean a badly aimed ray. Flipping the flag on the same
    // probe and getting a shot within one frame rules that out.
    s.tw.Frames(120);
    EXPECT_EQ(p->shots, 0);
    p->moving = true;
    s.tw.Frame();
    EXPECT_GT(p->shots, 0);
}

TEST(VisionScanner, OcclusionHidesTheOneBehind) {
    struct Case {
        const char* what;
        bool wallInFront;
        bool contestantInFront;
    };
    const Case cases[] = {{"behind an obstacle", true, false},
                          {"behind another contestant", false, true}};
    for (const Case& c : cases) {
        // A fresh world for each case keeps the wall of the first out of the second.
        Scanner s;
        ProbeContestant* front = nullptr;
        if (c.wallInFront) s.Wall(ks::Vec3(0, 1, 5));
        if (c.contestantInFront) front = s.Contestant(ks::Vec3(0, 1, 5), true);
        ProbeContestant* back = s.Contestant(ks::Vec3(0, 1, 12), true);
        // A narrow cone, so every ray passes through the shield.
        s.fov->viewAngle = 4;
        // 4 x 2 gives 8 steps. Even a ray 4 degrees off the axis is about 0.35 aside at distance
        // 5, within the capsule radius of 0.4.
        s.fov->meshResolution = 2;
        s.tw.Frames(5);
        EXPECT_EQ(back->shots, 0) << c.what;
        if (front) {
            EXPECT_GT(front->shots, 0) << c.what;
        }
    }
}

TEST(VisionScanner, ConeMeshFromTheStepCount) {
    struct Case {
        float angle, resolution;
        int rays;  // n + 1 with nothing in range: no edges
    };
    // Steps are angle times resolution, rounded with halves going to the even number: 2.5 becomes
    // 2 (3 rays), 3.5 becomes 4 (5 rays). 0.45 becomes 0, which casts no ray at all instead of
    // one.
    const Case cases[] = {{20, 1, 21}, {10, 0.5f, 6}, {5, 0.5f, 3}, {7, 0.5f, 5}, {0.9f, 0.5f, 0}};
    for (const Case& c : cases) {
        Scanner s;
        s.fov->viewAngle = c.angle;
        s.fov->meshResolution = c.resolution;
        s.tw.Frames(2);
        ASSERT_NE(s.fov->viewMesh, nullptr);
        EXPECT_EQ(s.fov->lastRayCount(), c.rays) << c.angle << " x " << c.resolution;
        // One vertex is added to those of the rays, and the triangles form a fan: 6 rays give 7
        // vertices and 5 triangles. Without rays a single vertex is left, so the triangle count is
        // pinned to 0 instead of going negative.
        const int vertices = c.rays + 1;
        EXPECT_EQ(s.fov->viewMesh->vertexCount(), vertices) << c.angle;
        EXPECT_EQ(s.fov->viewMesh->triangleCount(), vertices >= 3 ? vertices - 2 : 0) << c.angle;
    }
}

TEST(VisionScanner, StepCountZeroDrawsNothingAndShootsNobody) {
    // Both reach zero steps: 0 exactly, and 0.4 x 1 by rounding down. The mover straight ahead
    // would be shot if even one ray were cast.
    for (float angle : {0.0f, 0.4f}) {
        Scanner s;
        ProbeContestant* p = s.Contestant(ks::Vec3(0, 1, 10), true);
        s.fov->viewAngle = angle;
        s.fov->meshResolution = 1;
        s.tw.Frames(10);
        EXPECT_EQ(p->shots, 0) << angle;
        EXPECT_EQ(s.fov->lastRayCount(), 0) << angle;
        EXPECT_EQ(s.fov->viewMesh->triangleCount(), 0) << angle;
    }
}

TEST(VisionScanner, AnEdgeAddsItsSearchRays) {
    Scanner s;
    s.Wall(ks::Vec3(3, 1, 10));  // covers part of the cone on one side
    s.tw.Frames(2);
    // 21 rays plus 4 per edge found; the wall's two sides give at least one edge.
    const int extra = s.fov->lastRayCount() - 21;
    EXPECT_GT(extra, 0);
    EXPECT_EQ(extra % 4, 0);
}

}  // namespace
