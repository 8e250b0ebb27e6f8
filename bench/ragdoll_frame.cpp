// Active ragdolls walking: the ragdoll race's crowd of N contestants (eleven jointed bodies
// each, driven towards their walking pose every physics step) on a long floor, one headless
// frame of 1/60 s at a time, with the heap allocations each frame makes.
#include <benchmark/benchmark.h>

#include "content/ragdoll/RagdollRace.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "shared/EventID.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;

void RagdollCrowdFrame(benchmark::State& state) {
    ks::World w(ks::WorldConfig{7});
    ks::GameObject* floor = w.CreateObject("Floor");
    floor->transform().SetPosition(ks::Vec3(0, -0.5f, 150));
    floor->AddComponent<ks::BoxCollider>()->SetSize(ks::Vec3(40, 1, 400));
    w.BeginConstruction();
    BuildRagdollRace(w, static_cast<int>(state.range(0)));
    w.EndConstruction();
    w.Step(kFrame);
    GameEvents(w).Post(nullptr, EventID::StartMove);  // the bots set off and keep walking
    for (int i = 0; i < kWarmupFrames; ++i) w.Step(kFrame);
    const ks::bench::AllocationScope allocations;
    long long frames = 0;
    for (auto _ : state) {
        w.Step(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}

BENCHMARK(RagdollCrowdFrame)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
