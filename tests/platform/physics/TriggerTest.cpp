// Triggers: one enter and one exit per crossing, for static volumes and kinematic movers, on
// exact overlap.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace ks::test {
namespace {

TEST(TriggerTest, StaticFinishLineSeesEachCrossingOnceOnBothSides) {
    TestWorld tw;
    GameObject* line = MakeStaticBox(tw, "finish", {0, 1, 5}, {10, 2, 0.5f}, true);
    auto* lineEar = line->AddComponent<Listener>();
    GameObject* runner = MakeCapsule(tw, "runner", {0, 1, 0});
    auto* drive = runner->AddComponent<Driver>();
    auto* runnerEar = runner->AddComponent<Listener>();
    drive->velocity = {0, 0, 4};
    Step(tw, 150);  // to z = 12, through the line once
    EXPECT_EQ(lineEar->triggerEnters, 1);
    EXPECT_EQ(lineEar->triggerExits, 1);
    EXPECT_EQ(runnerEar->triggerEnters, 1);
    EXPECT_EQ(runnerEar->triggerExits, 1);
    EXPECT_EQ(lineEar->lastTriggerOther, runner->GetComponent<Collider>());
    EXPECT_EQ(lineEar->enters, 0) << "a trigger makes no contacts";
    EXPECT_GT(runner->transform().position().z, 11.0f) << "and does not hold the runner back";
    drive->velocity = {0, 0, -4};
    Step(tw, 150);  // back through it
    EXPECT_EQ(lineEar->triggerEnters, 2);
    EXPECT_EQ(runnerEar->triggerExits, 2);
}

struct NeedlePass {
    const char* name;
    float offset;  // the needle's lateral distance from the cell's edge line
    int expectedEnters;
};

class KinematicNeedleTest : public ::testing::TestWithParam<NeedlePass> {};

// A kinematic needle with a trigger sphere, moved by setting its transform every frame, sweeps
// past a static candy cell (a unit box) and back.
TEST_P(KinematicNeedleTest, ReportsExactOverlapOncePerPass) {
    TestWorld tw;
    GameObject* cell = MakeStaticBox(tw, "cell", {0, 0, 0}, {1, 1, 1});
    auto* cellEar = cell->AddComponent<Listener>();
    GameObject* needle = tw.Make("needle");
    const float side = 0.5f + GetParam().offset;  // on the diagonal past the box's edge
    needle->transform().SetPosition({side, side, -3});
    needle->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* tip = needle->AddComponent<SphereCollider>();
    tip->SetRadius(0.3f);
    tip->SetIsTrigger(true);
    auto* needleEar = needle->AddComponent<Listener>();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= 60; ++i) {
            const float z = -3 + 6 * static_cast<float>(i) / 60;
            needle->transform().SetPosition({side, side, pass == 0 ? z : -z});
            tw.Frame();
        }
    }
    EXPECT_EQ(needleEar->triggerEnters, GetParam().expectedEnters);
    EXPECT_EQ(needleEar->triggerExits, GetParam().expectedEnters);
    EXPECT_EQ(cellEar->triggerEnters, GetParam().expectedEnters);
    if (GetParam().expectedEnters > 0) {
        EXPECT_EQ(needleEar->lastTriggerOther, cell->GetComponent<Collider>());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, KinematicNeedleTest,
    ::testing::Values(NeedlePass{"through", -0.5f, 2},
                      // Bounding boxes overlap here, but the sphere (radius 0.3) passes 0.35
                      // from the box's edge on the diagonal and never reaches it.
                      NeedlePass{"past_the_edge", 0.25f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerTest, DisabledTriggerTakesNoPart) {
    TestWorld tw;
    GameObject* line = MakeStaticBox(tw, "finish", {0, 1, 2}, {10, 2, 0.5f}, true);
    auto* ear = line->AddComponent<Listener>();
    line->GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject* runner = MakeCapsule(tw, "runner", {0, 1, 0});
    runner->AddComponent<Driver>()->velocity = {0, 0, 4};
    Step(tw, 60);
    EXPECT_EQ(ear->triggerEnters, 0);
}

}  // namespace
}  // namespace ks::test
