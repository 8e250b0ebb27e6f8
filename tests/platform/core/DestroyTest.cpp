// Deferred destruction when destroys overlap, come early, or come from inside OnDestroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Counts its hooks; optionally runs an action from OnDestroy.
class Counted : public Component {
    KS_COMPONENT(Counted, Component)

  public:
    int starts = 0, updates = 0, disables = 0, destroys = 0;
    std::function<void(Counted&)> onDestroy;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override {
        // Counted before the action runs, so an action that reads destroys sees the current call
        // included.
        ++destroys;
        if (onDestroy) onDestroy(*this);
    }
};

KS_REFLECT(Counted) {}

// Hook counts outlive the world, so they are copied out by a recorder of its own.
struct Tally {
    int disables = 0, destroys = 0;
};

class Tallied : public Component {
    KS_COMPONENT(Tallied, Component)

  public:
    // Must be set before the component can be disabled or destroyed, since both hooks use it
    // without a null check.
    Tally* tally = nullptr;
    void OnDisable() override { ++tally->disables; }
    void OnDestroy() override { ++tally->destroys; }
};

KS_REFLECT(Tallied) {}

struct OverlapCase {
    const char* name;
    // A plain function pointer, so the cases' lambdas cannot capture and get what they need as
    // arguments.
    void (*destroy)(World&, GameObject&, Counted&);
};

class OverlappingDestroyTest : public ::testing::TestWithParam<OverlapCase> {};

// Destroys the same component by overlapping routes and expects each hook to have run exactly
// once.
TEST_P(OverlappingDestroyTest, HooksRunOnce) {
    test::TestWorld tw;
    auto* parent = tw.Make("parent");
    auto* object = tw.Make("object", parent);
    auto* c = object->AddComponent<Counted>();
    Tally tally;
    // The component is gone by the time of the checks, so its counts are copied out from OnDestroy
    // itself. OnDisable must already have run to be seen as 1, and a second OnDestroy would
    // overwrite destroys with 2.
    c->onDestroy = [&tally](Counted& self) {
        tally.disables = self.disables;
        tally.destroys = self.destroys;
    };
    tw.Frame();
    Ref<Counted> ref(c);
    GetParam().destroy(tw.world(), *object, *c);
    EXPECT_FALSE(ref) << "refs read null from the destroy call on";
    // Destroy only schedules the removal; this frame carries it out and runs OnDestroy.
    tw.Frame();
    EXPECT_EQ(tally.disables, 1);
    EXPECT_EQ(tally.destroys, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, OverlappingDestroyTest,
                         ::testing::Values(OverlapCase{"component_then_object",
                                                       [](World& w, GameObject& o, Counted& c) {
                                                           w.Destroy(&c);
                                                           w.Destroy(&o);
                                                       }},
                                           OverlapCase{"object_then_component",
                                                       [](World& w, GameObject& o, Counted& c) {
                                                           w.Destroy(&o);
                                                           // The reference is still usable after its object was
                                                           // destroyed, because nothing is freed before the
                                                           // next frame.
                                                           w.Destroy(&c);
                                                       }},
                                           OverlapCase{"object_twice_and_parent",
                                                       [](World& w, GameObject& o, Counted&) {
                                                           w.Destroy(&o);
                                                           w.Destroy(&o);
                                                           // The parent is reached through the object already
                                                           // destroyed twice, and its own destruction covers
                                                           // that object a third time.
                                                           w.Destroy(o.ParentObject());
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DestroyTest, ComponentDestroyedBeforeItsFirstStartNeverStarts) {
    test::TestWorld tw;
    auto* object = tw.Make("o");
    auto* doomed = object->AddComponent<Counted>();
    auto* kept = object->AddComponent<Counted>();
    tw->Destroy(doomed);  // still waiting for its Start
    tw.Frames(2);
    EXPECT_EQ(object->components().size(), 1u);
    EXPECT_EQ(kept->starts, 1);
    // Two frames give two updates, so the first update comes in the same frame as Start.
    EXPECT_EQ(kept->updates, 2);
}

TEST(DestroyTest, HiddenBeforeStartStartsOnceShown) {
    test::TestWorld tw;
    auto* object = tw.Make("o");
    auto* c = object->AddComponent<Counted>();
    object->SetActive(false);
    tw.Frames(3);
    EXPECT_EQ(c->starts, 0);
    object->SetActive(true);
    tw.Frames(2);
    EXPECT_EQ(c->starts, 1);
    // The three hidden frames added nothing; only the two shown ones count.
    EXPECT_EQ(c->updates, 2);
}

TEST(DestroyTest, WhatOnDestroyMakesOnTheDyingObjectGoesToo) {
    test::TestWorld tw;
    auto* object = tw.Make("o");
    auto* c = object->AddComponent<Counted>();
    Counted* added = nullptr;
    GameObject* child = nullptr;
    c->onDestroy = [&](Counted& self) {
        // Both additions happen while the object is being torn down, after the destroy call that
        // doomed it, so they must be swept up with it.
        added = self.gameObject().AddComponent<Counted>();
        child = self.world().CreateObject("late child", &self.gameObject());
    };
    tw.Frame();
    tw->Destroy(object);
    tw.Frame();  // ASan: nothing may keep pointing at the freed object
    EXPECT_EQ(tw->objectCount(), 0u);
    EXPECT_TRUE(tw->roots().empty());
    // Non-null shows that the action really ran. Both point at freed objects by now, so they may
    // be compared but not followed.
    EXPECT_NE(added, nullptr);
    EXPECT_NE(child, nullptr);
    // Further frames would touch the late component if it were still queued for its Start.
    tw.Frames(2);
}

TEST(DestroyTest, WorldTeardownRunsEveryHookOnce) {
    // Declared outside the block because the hooks write to it while the world is being destroyed
    // at the closing brace.
    Tally tally;
    {
        test::TestWorld tw;
        auto* root = tw.Make("root");
        for (int i = 0; i < 3; ++i) tw.Make("child", root)->AddComponent<Tallied>()->tally = &tally;
        tw.Frame();
    }
    EXPECT_EQ(tally.disables, 3);
    EXPECT_EQ(tally.destroys, 3);
}

}  // namespace
}  // namespace ks
