// Loading the whole game scene from its scene file: the file as the builders' dump writes it,
// parsed and checked (which builds it once where nothing wakes), then built into a world. The
// target for the whole load is 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/SceneWriter.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace {

// The dumped game scene, made once.
const std::string& SceneText() {
    static const std::string text = [] {
        ks::Log::SetConsoleLevel(ks::LogLevel::Error);
        ks::World world;
        world.BeginConstruction();
        LoadGameScene(world, GameLaunch{});
        ks::SaveReport report;
        return ks::SceneFileText(ks::WriteWholeScene(world, report));
    }();
    return text;
}

void ReadCheck(benchmark::State& state) {
    const std::string& text = SceneText();
    for (auto _ : state) {
        std::string error;
        auto data = ks::ReadScene(ks::Json::parse(text), "Game.scene", error);
        if (!data) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

// Building only: the world's own making and unmaking are left out of the time.
void Build(benchmark::State& state) {
    std::string error;
    auto data = ks::ReadScene(ks::Json::parse(SceneText()), "Game.scene", error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto world = std::make_unique<ks::World>();
        world->BeginConstruction();
        std::vector<ks::GameObject*> roots;
        const auto start = std::chrono::steady_clock::now();
        if (!ks::BuildScene(*world, *data, ks::SceneBuildMode::kLive, roots, error))
            state.SkipWithError(error.c_str());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["objects"] = static_cast<double>(world->objectCount());
    }
}

// The whole load: text to built objects.
void WholeLoad(benchmark::State& state) {
    const std::string& text = SceneText();
    for (auto _ : state) {
        auto world = std::make_unique<ks::World>();
        world->BeginConstruction();
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        auto data = ks::ReadScene(ks::Json::parse(text), "Game.scene", error);
        std::vector<ks::GameObject*> roots;
        if (!data || !ks::BuildScene(*world, *data, ks::SceneBuildMode::kLive, roots, error))
            state.SkipWithError(error.c_str());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

}  // namespace

BENCHMARK(ReadCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WholeLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
