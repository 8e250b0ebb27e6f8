// Active ragdolls walking: copies of the ragdoll race's crowd from its file (twelve contestants
// of eleven jointed bodies each, driven towards their walking pose every physics step) side by
// side on a wide floor, one headless frame of 1/60 s at a time, with the heap allocations each
// frame makes.
#include <benchmark/benchmark.h>

#include "content/GameSetup.h"
#include "content/ragdoll/HumanClips.h"
#include "content/ragdoll/RagdollRace.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "shared/EventID.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;
constexpr float kCrowdSpacing = 12;  // the race's two rows are about eight units wide

void RagdollCrowdFrame(benchmark::State& state) {
    ks::World w(ks::WorldConfig{7});
    PrepareGameWorld(w);
    RegisterRagdollRecipes();
    RegisterHumanClips();
    ks::GameObject* floor = w.CreateObject("Floor");
    floor->transform().SetPosition(ks::Vec3(0, -0.5f, 150));
    floor->AddComponent<ks::BoxCollider>()->SetSize(ks::Vec3(200, 1, 400));
    const ks::Template* race = nullptr;
    auto& assets = w.Service<ks::AssetRegistry>();
    assets.LoadAsync(kRagdollRaceKey, [&race](const ks::Template* t) { race = t; });
    for (int i = 0; i < 10 && !race; ++i) w.Step(kFrame);
    if (!race) {
        state.SkipWithError("the ragdoll race's file did not load");
        return;
    }
    const auto copies = static_cast<int>(state.range(0));
    for (int i = 0; i < copies; ++i) {
        ks::GameObject* crowd = race->Instantiate(w);
        crowd->transform().SetPosition(ks::Vec3(kCrowdSpacing * (i - 0.5f * (copies - 1)), 0, 0));
    }
    w.Step(kFrame);
    GameEvents(w).Post(nullptr, EventID::StartMove);  // the bots set off and keep walking
    for (int i = 0; i < kWarmupFrames; ++i) w.Step(kFrame);
    // KS_ALLOC_TRACE=1 prints where the measured frames allocated.
    const bool trace = ks::bench::AllocationTraceRequested();
    const ks::bench::AllocationScope allocations;
    long long frames = 0;
    if (trace) ks::bench::SetAllocationTracing(true);
    for (auto _ : state) {
        w.Step(kFrame);
        ++frames;
    }
    if (trace) {
        ks::bench::SetAllocationTracing(false);
        ks::bench::PrintAllocationSites(stderr, 10);
    }
    state.counters["ragdolls"] = 12.0 * copies;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}

// One, two and three crowds: 12, 24 and 36 active ragdolls.
BENCHMARK(RagdollCrowdFrame)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
