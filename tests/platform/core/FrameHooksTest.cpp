// The per-frame steps a component runs are the ones its class overrides, read from the class:
// a subclass calling a base version stays in the loop.
#include <gtest/gtest.h>

#include "platform/core/Reflection.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

class HookIdle : public Component {
    KS_COMPONENT(HookIdle, Component)
};

class HookCounter : public Component {
    KS_COMPONENT(HookCounter, Component)

  public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Inherits its base's step and adds one of its own.
class HookCounterLate : public HookCounter {
    KS_COMPONENT(HookCounterLate, HookCounter)

  public:
    int lates = 0;
    void LateUpdate() override { ++lates; }
};

// Calls the engine's base version, as an override may: it must not drop out of the loop.
class HookCallsBase : public Component {
    KS_COMPONENT(HookCallsBase, Component)

  public:
    int updates = 0;
    int fixed = 0;
    void Update() override {
        Component::Update();
        ++updates;
    }
    void FixedUpdate() override {
        Component::FixedUpdate();
        ++fixed;
    }
};

KS_REFLECT(HookIdle) {}
KS_REFLECT(HookCounter) {}
KS_REFLECT(HookCounterLate) {}
KS_REFLECT(HookCallsBase) {}

TEST(FrameHooksTest, AClassRunsTheStepsItOrABaseOverrides) {
    struct Case {
        const char* name;
        uint8_t hooks;
        uint8_t expected;
    };
    const Case cases[] = {
        {"HookIdle", FrameHooksOf<HookIdle>(), 0},
        {"HookCounter", FrameHooksOf<HookCounter>(), Component::kHasUpdate},
        {"HookCounterLate", FrameHooksOf<HookCounterLate>(),
         Component::kHasUpdate | Component::kHasLateUpdate},
        {"HookCallsBase", FrameHooksOf<HookCallsBase>(),
         Component::kHasUpdate | Component::kHasFixedUpdate},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.name;
    HookCounterLate late;
    const Component& asBase = late;
    EXPECT_EQ(asBase.FrameHooks(), FrameHooksOf<HookCounterLate>()) << "through the base";
}

TEST(FrameHooksTest, AnOverrideCallingTheBaseVersionKeepsRunningEveryFrame) {
    test::TestWorld tw;
    GameObject* o = tw.Make("Hooks");
    auto* callsBase = o->AddComponent<HookCallsBase>();
    auto* late = o->AddComponent<HookCounterLate>();
    o->AddComponent<HookIdle>();
    tw.Frames(4);  // the first frame runs the starts before the updates
    EXPECT_EQ(callsBase->updates, 4);
    EXPECT_GE(callsBase->fixed, 3);
    EXPECT_EQ(late->updates, 4);
    EXPECT_EQ(late->lates, 4);
}

}  // namespace
}  // namespace ks
