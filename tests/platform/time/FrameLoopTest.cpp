// The clock and the frame loop: fixed-step catch-up, time scale, and the order of the phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/tween/TweenRegistry.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Checks the clock alone, then a whole frame in a test world. The clock tests feed frame lengths
// to BeginFrame and read back fixed steps, scaled time and unscaled time. The frame test lets a
// component, its routine and a tween write to one shared journal, so the order of the entries is
// the order of the phases.
struct StepCase {
    const char* name;
    double frameSeconds;
    int frames;
    int expectedSteps;  // over all the frames
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, OwesStepsForScaledTimeCappedAtEightPerFrame) {
    Time time;
    int steps = 0, most = 0;
    for (int i = 0; i < GetParam().frames; ++i) {
        time.BeginFrame(GetParam().frameSeconds);
        int s = time.TakeFixedSteps();
        steps += s;
        most = std::max(most, s);
    }
    EXPECT_EQ(steps, GetParam().expectedSteps);
    EXPECT_LE(most, Time::kMaxFixedStepsPerFrame);
}

// A step is 0.02 s: sixty frames of 1/60 s make 1 s, or 50 steps, and 0.16 s makes 8. A 1 s frame
// would owe 50 but gives 8, so three of them give 3 x 8 = 24.
INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(StepCase{"sixty_fps_one_second", 1.0 / 60, 60, 50},
                                           StepCase{"exact_steps", 0.02, 10, 10},
                                           StepCase{"long_stall_is_capped", 1.0, 1, 8},
                                           StepCase{"stall_debt_is_dropped", 1.0, 3, 24},
                                           StepCase{"just_under_the_cap", 0.16, 1, 8},
                                           StepCase{"zero_frame", 0.0, 5, 0},
                                           StepCase{"negative_frame_counts_as_zero", -1.0, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTest, ScaleZeroStopsScaledClockOnly) {
    Time time;
    time.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) {
        time.BeginFrame(0.1);
        EXPECT_EQ(time.TakeFixedSteps(), 0);
    }
    EXPECT_EQ(time.deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(time.time(), 0.0);
    // Adding 0.1 ten times leaves a rounding error, hence the tolerance.
    EXPECT_NEAR(time.unscaledTime(), 1.0, 1e-9);
    EXPECT_EQ(time.frameCount(), 10);
}

TEST(TimeTest, BadScalesAreRefused) {
    Log::SetConsoleEnabled(false);
    Time time;
    // A known scale to start from: it must survive all three bad values, neither clamped nor
    // reset.
    time.SetTimeScale(0.5f);
    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        time.SetTimeScale(bad);
    EXPECT_EQ(time.timeScale(), 0.5f);
}

// Notes each per-frame hook and each routine and tween step in one journal.
class Phases : public Component {
    KS_COMPONENT(Phases, Component)

  public:
    // Borrowed and used without a null check, so it must be set before the first frame runs Start.
    std::vector<std::string>* journal = nullptr;
    void Start() override { journal->push_back("Start"); }
    void FixedUpdate() override { journal->push_back("FixedUpdate"); }
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }
    void OnDestroy() override { journal->push_back("OnDestroy"); }
    Routine EachFrame() {
        for (;;) {
            // The wait comes before the note, so starting the routine writes nothing by itself.
            co_await Wait::NextFrame();
            journal->push_back("Routine");
        }
    }
};

KS_REFLECT(Phases) {}

TEST(FrameLoopTest, RunsThePhasesInOrder) {
    // Declared before the world so that it is destroyed after it; hooks that run during teardown
    // still have a journal.
    std::vector<std::string> journal;
    test::TestWorld tw;
    auto* p = tw.Make("p")->AddComponent<Phases>();
    p->journal = &journal;
    p->StartRoutine(p->EachFrame());
    float v = 0;
    tw->tweens().To([&] { return v; }, [&](float x) { v = x; }, 1, 10).OnUpdate([&] {
        journal.push_back("Tween");
    });
    tw.world().Step(0.02);  // exactly one fixed step
    // Destruction waits for the next step, where the object gets no more updates: the tween, which
    // is not tied to it, notes once more and OnDestroy follows.
    tw->Destroy(&p->gameObject());
    tw.world().Step(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"Start", "FixedUpdate", "Update", "Routine",
                                                 "Tween", "LateUpdate", "Tween", "OnDestroy"}));
}

}  // namespace
}  // namespace ks
