// Routines and invokes: what ends them, what their waits count, and when zero-delay work runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/tween/TweenRegistry.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Starts routines on itself and counts how far they got.
class Runner : public Component {
    KS_COMPONENT(Runner, Component)

  public:
    int ticks = 0;
    // World time in seconds at each tick. Only the loops that wait in scaled time fill it;
    // TickRealEvery just counts.
    std::vector<double> tickTimes;

    // The loop has no exit of its own, so the routine runs until something stops it. The wait
    // comes before the count, so stopping it within the first interval leaves ticks at 0.
    Routine TickEvery(float seconds) {
        for (;;) {
            co_await Wait::Seconds(seconds);
            ++ticks;
            tickTimes.push_back(world().time().time());
        }
    }
    // One wait object kept for the whole loop, as the blackboard countdown does.
    Routine TickWithReusedWait(int count) {
        Wait::Seconds oneSecond(1.0f);
        for (int i = 0; i < count; ++i) {
            // Each await must measure a full second from that moment. If the object kept its first
            // due time, the second and third ticks would follow without a wait.
            co_await oneSecond;
            ++ticks;
            tickTimes.push_back(world().time().time());
        }
    }
    Routine TickRealEvery(float seconds) {
        for (;;) {
            co_await Wait::RealSeconds(seconds);
            ++ticks;
        }
    }
    // Takes a pointer because the handle exists only once StartRoutine has returned. The first
    // wait lets the caller store it before it is read here.
    Routine StopSelfThenWait(RoutineHandle* self) {
        ++ticks;
        co_await Wait::NextFrame();
        StopRoutine(*self);
        ++ticks;  // runs: a stopped routine ends at its next wait
        co_await Wait::NextFrame();
        ++ticks;  // never runs
    }
};

KS_REFLECT(Runner) {
    t.Field("ticks", &Runner::ticks);
}

class RoutineTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so the world must stay ahead of the object and
    // the component made in it.
    test::TestWorld tw;
    GameObject* object = tw.Make("runner");
    Runner* runner = object->AddComponent<Runner>();
};

struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they get what they act
    // on as arguments.
    void (*stop)(GameObject&, Runner&);
    int routinesLeft;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RoutineTest.
class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, EndsRoutinesButNotTweens) {
    float tweened = 0;
    tw->tweens().To([&] { return tweened; }, [&](float v) { tweened = v; }, 1.0f, 1.0f);
    runner->StartRoutine(runner->TickEvery(0.1f));
    runner->StartRoutine(runner->TickEvery(0.1f));
    // Each routine ticks at about 0.1 and 0.2 s, so two routines give 4. Ending midway between
    // ticks keeps frame rounding from changing the count.
    tw.Seconds(0.25);
    const int before = runner->ticks;
    EXPECT_EQ(before, 4);

    GetParam().stop(*object, *runner);
    tw.Seconds(0.5);
    EXPECT_EQ(runner->ticks, before);
    EXPECT_EQ(tw->routines().CountFor(runner), static_cast<size_t>(GetParam().routinesLeft));
    // This brings the total to 0.25 + 0.5 + 0.5 = 1.25 s, past the end of the one-second tween.
    tw.Seconds(0.5);
    EXPECT_FLOAT_EQ(tweened, 1.0f) << "tweens run on to completion";
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RoutineStopTest,
    ::testing::Values(StopCase{"hidden", [](GameObject& o, Runner&) { o.SetActive(false); }, 0},
                      StopCase{"parent_hidden",
                               [](GameObject& o, Runner&) {
                                   // The object's own active flag is left alone here: being hidden
                                   // through a parent must end its routines as well.
                                   auto* parent = o.world().CreateObject("parent");
                                   o.transform().SetParent(&parent->transform());
                                   parent->SetActive(false);
                               },
                               0},
                      StopCase{"stop_all", [](GameObject&, Runner& r) { r.StopAllRoutines(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ComponentDisableAloneKeepsRoutines) {
    runner->StartRoutine(runner->TickEvery(0.1f));
    // Unlike SetActive(false), this leaves the routine running, with ticks at about 0.1, 0.2 and
    // 0.3 s.
    runner->SetEnabled(false);
    tw.Seconds(0.35);
    EXPECT_EQ(runner->ticks, 3);
}

TEST_F(RoutineTest, StopAllLeavesOtherComponentsRoutines) {
    auto* other = tw.Make("other")->AddComponent<Runner>();
    runner->StartRoutine(runner->TickEvery(0.1f));
    other->StartRoutine(other->TickEvery(0.1f));
    runner->StopAllRoutines();
    tw.Seconds(0.35);
    EXPECT_EQ(runner->ticks, 0);
    EXPECT_EQ(other->ticks, 3);
}

TEST_F(RoutineTest, StartOnHiddenObjectIsRefused) {
    object->SetActive(false);
    RoutineHandle h = runner->StartRoutine(runner->TickEvery(0.1f));
    EXPECT_FALSE(h);
    // The coroutine was already created as the argument to StartRoutine, so the refusal must also
    // leave nothing behind in the scheduler.
    EXPECT_EQ(tw->routines().Count(), 0u);
    EXPECT_FALSE(Log::Peek(LogLevel::Warning).empty());
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    RoutineHandle self;
    self = runner->StartRoutine(runner->StopSelfThenWait(&self));
    // Two frames are enough to reach the second wait; the rest would expose a third tick if the
    // routine were still resumed.
    tw.Frames(4);
    EXPECT_EQ(runner->ticks, 2);
    EXPECT_FALSE(tw->routines().IsRunning(self));
    EXPECT_EQ(tw->routines().Count(), 0u);
}

TEST_F(RoutineTest, ReusedWaitStartsAnewOnEveryAwait) {
    runner->StartRoutine(runner->TickWithReusedWait(3));
    tw.Seconds(5);
    ASSERT_EQ(runner->tickTimes.size(), 3u);
    // Waits end on frame boundaries, so a tick may miss its whole second by up to one frame. The
    // same tolerance holds for all three, so the error must not add up.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(runner->tickTimes[i], static_cast<double>(i + 1), test::TestWorld::kFrame)
            << "tick " << i;
    EXPECT_EQ(tw->routines().Count(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsOnly) {
    auto* real = tw.Make("real")->AddComponent<Runner>();
    runner->StartRoutine(runner->TickEvery(0.5f));
    real->StartRoutine(real->TickRealEvery(0.5f));
    tw->time().SetTimeScale(0);
    // Real ticks fall at about 0.5, 1.0, 1.5 and 2.0 s; the extra 0.05 s keeps the last one clear
    // of the edge.
    tw.Seconds(2.05);
    EXPECT_EQ(runner->ticks, 0);
    EXPECT_EQ(real->ticks, 4);
    tw->time().SetTimeScale(1);
    // The held time counts for nothing: the scaled wait still needs its full 0.5 s, so 1.05 s
    // gives two ticks, not more.
    tw.Seconds(1.05);
    EXPECT_EQ(runner->ticks, 2);
}

TEST_F(RoutineTest, HalfTimeScaleHalvesScaledWaits) {
    runner->StartRoutine(runner->TickEvery(1.0f));
    tw->time().SetTimeScale(0.5f);
    // At half scale 1.9 s is 0.95 s of world time, just short of the wait; the next 0.2 s brings
    // it to 1.05 s.
    tw.Seconds(1.9);
    EXPECT_EQ(runner->ticks, 0);
    tw.Seconds(0.2);
    EXPECT_EQ(runner->ticks, 1);
}

TEST_F(RoutineTest, ZeroDelayInvokeRunsFromTheLoopAfterTheCall) {
    std::vector<std::string> order;
    runner->Invoke([&] { order.push_back("invoke"); }, 0);
    order.push_back("caller");
    EXPECT_EQ(order, (std::vector<std::string>{"caller"}));
    tw.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"caller", "invoke"}));
    tw.Frames(3);
    EXPECT_EQ(order.size(), 2u) << "an invoke runs once";
}

TEST_F(RoutineTest, InvokeFromAnInvokeRunsInALaterPass) {
    int outer = 0, inner = 0;
    runner->Invoke(
        [&] {
            ++outer;
            // Queued while the current pass is running, so it is left for the next frame. If the
            // same pass picked it up, an invoke that queues itself again with no delay would never
            // let the frame end.
            runner->Invoke([&] { ++inner; }, 0);
            EXPECT_EQ(inner, 0) << "never inside the current call chain";
        },
        0);
    tw.Frame();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    tw.Frame();
    EXPECT_EQ(inner, 1);
}

TEST_F(RoutineTest, InvokeWaitsScaledTimeAndStopsWithItsObject) {
    int calls = 0;
    runner->Invoke([&] { ++calls; }, 0.5f);
    tw.Seconds(0.45);
    EXPECT_EQ(calls, 0);
    tw.Seconds(0.1);
    EXPECT_EQ(calls, 1);

    runner->Invoke([&] { ++calls; }, 0.1f);
    // The call is still pending here and would be due 0.1 s later; hiding the object must drop it.
    object->SetActive(false);
    tw.Seconds(0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, InvokeByOperationName) {
    // The name is looked up during the call itself: the warning is expected without a frame being
    // stepped.
    runner->Invoke("NoSuchOperation", 0);
    EXPECT_TRUE(test::TestWorld::Logged(
        "Invoke: Runner has no operation 'NoSuchOperation' without arguments"));
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
    runner->StartRoutine(runner->TickEvery(0.1f));
    tw->Destroy(object);
    tw.Seconds(0.5);
    EXPECT_EQ(tw->routines().Count(), 0u);
}

TEST_F(RoutineTest, PredicateAndFixedStepWaits) {
    bool open = false;
    int fixedResumes = 0;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame. Both
    // lambdas are therefore named locals that outlive every frame stepped below; a temporary would
    // leave the resumed routine with dangling captures.
    auto untilOpen = [&]() -> Routine {
        co_await Wait::Until([&] { return open; });
        ++runner->ticks;
    };
    auto countFixed = [&]() -> Routine {
        for (;;) {
            co_await Wait::FixedStep();
            EXPECT_TRUE(tw->time().inFixedStep());
            ++fixedResumes;
        }
    };
    runner->StartRoutine(untilOpen());
    runner->StartRoutine(countFixed());
    tw.Seconds(1.0);
    EXPECT_EQ(runner->ticks, 0);
    EXPECT_EQ(fixedResumes, 50);  // 0.02 s steps
    open = true;
    tw.Frame();
    EXPECT_EQ(runner->ticks, 1);
}

TEST(MainThreadQueueTest, PostedWorkRunsInTheFrameItWasDueFor) {
    test::TestWorld tw;
    std::vector<int64_t> ranAt;
    const int64_t now = tw->time().frameCount();
    tw->mainThread().PostForFrame([&] { ranAt.push_back(tw->time().frameCount()); }, now + 3);
    tw->mainThread().Post([&] { ranAt.push_back(tw->time().frameCount()); });
    tw.Frames(5);
    // The plain post was made second but runs first, in the next frame, while the other is held
    // until now + 3: the due frame decides, not the order of posting.
    EXPECT_EQ(ranAt, (std::vector<int64_t>{now + 1, now + 3}));
    EXPECT_EQ(tw->mainThread().Pending(), 0u);
}

}  // namespace
}  // namespace ks
