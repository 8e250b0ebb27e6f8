// Loading the whole game scene from its shipped file (assets/Scenes/Game.scene): read from disk,
// parsed and checked (which builds it once where nothing wakes), then built into a world. The
// target for the whole load is 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/Recipes.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace {

std::string SceneFile() {
    return ks::AssetRegistry::FileIn(ks::AssetRegistry::DefaultDirectory(), kGameSceneKey);
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped scene's text, read once, with the recipes and project settings it names.
const std::string& SceneText() {
    static const std::string text = [] {
        ks::Log::SetConsoleLevel(ks::LogLevel::Error);
        RegisterGameRecipes();
        ks::World world;
        PrepareGameWorld(world);
        return ReadText(SceneFile());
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
        PrepareGameWorld(*world);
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

// The whole load: the file on disk to built objects.
void WholeLoad(benchmark::State& state) {
    SceneText();
    const std::string file = SceneFile();
    for (auto _ : state) {
        auto world = std::make_unique<ks::World>();
        PrepareGameWorld(*world);
        world->BeginConstruction();
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        auto data = ks::ReadSceneFile(file, error);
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
