// Cost of the engine core per frame: the component lists, waiting routines and running tweens,
// with the heap allocations each steady-state frame makes (the aim is none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"

namespace ks {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Has all three per-frame steps, each doing a little real work.
class Ticker : public Component {
    KS_COMPONENT(Ticker, Component)

  public:
    float value = 0;
    void Update() override { value += 1.0f; }
    void LateUpdate() override { value *= 0.5f; }
    void FixedUpdate() override { value -= 0.25f; }
};

KS_REFLECT(Ticker) {
    t.Field("value", &Ticker::value);
}

// Owns routines and nothing else; its base Update drops it from the lists.
class Owner : public Component {
    KS_COMPONENT(Owner, Component)

  public:
    int wakes = 0;
    Routine WaitLoop(float seconds) {
        for (;;) {
            co_await Wait::Seconds(seconds);
            ++wakes;
        }
    }
};

KS_REFLECT(Owner) {
    t.Field("wakes", &Owner::wakes);
}

std::unique_ptr<World> MakeWorld() {
    Log::SetConsoleEnabled(false);
    return std::make_unique<World>(WorldConfig{1});
}

// Warms up, counts the heap allocations of a steady-state stretch of frames outside the timed
// loop (so that the benchmark library's own bookkeeping is not counted), then times frames of
// `frameSeconds`, reporting per-frame figures.
void TimeFrames(benchmark::State& state, World& world, double frameSeconds, double units,
                const char* perUnitName) {
    for (int i = 0; i < 120; ++i) world.Step(frameSeconds);  // starts, list compaction, growth
    constexpr int kCountedFrames = 600;
    bench::AllocationScope allocations;
    for (int i = 0; i < kCountedFrames; ++i) world.Step(frameSeconds);
    const double allocs = static_cast<double>(allocations.Count());

    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step(frameSeconds);
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin);
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = ns.count() / frames / 1000.0;
    if (perUnitName) state.counters[perUnitName] = ns.count() / frames / units;
    state.counters["allocs_per_frame"] = allocs / kCountedFrames;
}

// 2,000 components with Update, LateUpdate and FixedUpdate; 0.02 s frames so that every frame
// has exactly one fixed step and each component runs all three.
void BM_FrameLoopComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = MakeWorld();
    for (int i = 0; i < count; ++i) world->CreateObject("ticker")->AddComponent<Ticker>();
    TimeFrames(state, *world, Time::kFixedDeltaTime, count, "ns_per_component");
}
BENCHMARK(BM_FrameLoopComponents)->Arg(2000)->Unit(benchmark::kMicrosecond);

// 10,000 routines waiting on seconds of game time; their waits differ, so some wake every frame.
void BM_WaitingRoutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = MakeWorld();
    constexpr int kPerOwner = 100;
    int made = 0;
    for (int o = 0; made < count; ++o) {
        auto* owner = world->CreateObject("owner")->AddComponent<Owner>();
        for (int r = 0; r < kPerOwner && made < count; ++r, ++made)
            owner->StartRoutine(owner->WaitLoop(0.5f + static_cast<float>(made % 97) * 0.02f));
    }
    TimeFrames(state, *world, kFrame, count, "ns_per_routine");
    state.counters["routines"] = static_cast<double>(world->routines().Count());
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 float tweens through getter and setter, all still running.
void BM_RunningTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = MakeWorld();
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        world->tweens()
            .To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1e6f)
            .SetId(i)
            .SetEase(i % 2 ? Ease::OutCubic : Ease::Default);
    }
    TimeFrames(state, *world, kFrame, count, "ns_per_tween");
    state.counters["tweens"] = static_cast<double>(world->tweens().ActiveCount());
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_RunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same number of position tweens on scene objects, each checking that its object lives.
void BM_RunningMoveTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto world = MakeWorld();
    for (int i = 0; i < count; ++i) {
        auto* o = world->CreateObject("mover");
        Tweens::LocalMove(o->transform(), Vec3(1, 2, 3), 1e6f).SetId(o->GetInstanceID());
    }
    TimeFrames(state, *world, kFrame, count, "ns_per_tween");
}
BENCHMARK(BM_RunningMoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A world with nothing in it: the fixed cost of a frame.
void BM_EmptyFrame(benchmark::State& state) {
    auto world = MakeWorld();
    TimeFrames(state, *world, kFrame, 1, nullptr);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace ks

BENCHMARK_MAIN();
