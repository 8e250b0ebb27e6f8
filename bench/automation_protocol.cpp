// Throughput of the control protocol against the game scene: lines a second for reads by
// path and by class, and for one-frame advances (the frame itself included), with the heap
// allocations each line makes.
#include <benchmark/benchmark.h>

#include <string>

#include "content/GameScene.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "support/AllocationCounter.h"

namespace ks {
namespace {

// The game scene as the headless host loads it, a second in so that start-up is over.
struct GameSceneFixture {
    World world{WorldConfig{1}};
    GameSceneFixture() {
        Log::SetConsoleEnabled(false);
        GameLaunch launch;
        world.Service<Input>().SetScreenSize(launch.screenWidth, launch.screenHeight);
        world.Service<Services>().Configure(launch.services);
        LoadGameScene(world, launch);
        for (int i = 0; i < 60; ++i) world.Step(ControlProtocol::kFrameSeconds);
    }
};

void RunLines(benchmark::State& state, const std::string& line) {
    GameSceneFixture scene;
    ControlProtocol protocol(scene.world);
    if (protocol.Handle(line).rfind("{\"ok\":true", 0) != 0) {
        state.SkipWithError(("refused: " + protocol.Handle(line)).c_str());
        return;
    }
    bench::AllocationScope allocations;
    for (auto _ : state) benchmark::DoNotOptimize(protocol.Handle(line));
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/line"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                       static_cast<double>(state.iterations()));
    state.counters["objects"] = static_cast<double>(scene.world.objectCount());
    Log::ClearCapture();
}

void BM_GetByPath(benchmark::State& state) {
    RunLines(state, R"({"op":"get","path":"World/Main Camera","field":"position"})");
}
BENCHMARK(BM_GetByPath);

// A class name alone walks the whole scene to prove the instance is the only one.
void BM_GetByComponent(benchmark::State& state) {
    RunLines(state, R"({"op":"get","component":"GameManager","field":"enabled"})");
}
BENCHMARK(BM_GetByComponent);

void BM_AdvanceOneFrame(benchmark::State& state) {
    RunLines(state, R"({"op":"advance","frames":1})");
}
BENCHMARK(BM_AdvanceOneFrame);

// The same frame with no protocol around it, so the protocol's own share shows.
void BM_FrameAlone(benchmark::State& state) {
    GameSceneFixture scene;
    bench::AllocationScope allocations;
    for (auto _ : state) scene.world.Step(ControlProtocol::kFrameSeconds);
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                        static_cast<double>(state.iterations()));
    Log::ClearCapture();
}
BENCHMARK(BM_FrameAlone);

}  // namespace
}  // namespace ks

BENCHMARK_MAIN();
