// The game's one scene, read from its file, with what the launch adds to it: the service
// settings, the development tools behind --dev, the play-by-play and the autopilot.
#include "content/GameScene.h"

#include <memory>
#include <string>
#include <vector>

#include "autoplay/PlayByPlay.h"
#include "autoplay/SeasonAutopilot.h"
#include "characters/CharacterManager.h"
#include "content/GameSetup.h"
#include "content/Recipes.h"
#include "content/SceneContext.h"
#include "content/ragdoll/HumanClips.h"
#include "content/ragdoll/RagdollRace.h"
#include "content/ragdoll/RagdollRaceLoader.h"
#include "gameflow/GameManager.h"
#include "look/ShotFeedback.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "services/AdsManager.h"
#include "services/SwitchAabTest.h"

namespace {

using ks::GameObject;

template <class T>
T* Find(ks::World& w, const char* path) {
    GameObject* o = w.Find(path);
    return o ? o->GetComponent<T>() : nullptr;
}

// Puts `o` just beneath its sibling named `name` in the drawing order (later siblings draw over
// earlier ones and take the presses first); left where it is when there is no such sibling.
void PlaceBeneath(GameObject* o, const char* name) {
    GameObject* parent = o->ParentObject();
    if (!parent) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        GameObject& sibling = parent->ChildAt(i);
        // Skips `o` itself, so an object that shares the name is not placed relative to itself.
        // The first sibling that matches wins.
        if (&sibling == o || sibling.name() != name) continue;
        const int at = sibling.transform().GetSiblingIndex();
        const int from = o->transform().GetSiblingIndex();
        // Taking `o` out of the list shifts the siblings after it down by one. With [o, A, X] and
        // X as the target, at is 2 and from is 0, so `o` goes to 1 and the order becomes [A, o,
        // X]. With [A, X, o] nothing before X moves, so `o` takes index 1 and pushes X to 2.
        o->transform().SetSiblingIndex(from < at ? at - 1 : at);
        return;
    }
}

// A development tool from its template, on the canvas beneath the win and lose popups.
GameObject* AddTool(ks::World& w, GameObject* canvas, const char* key) {
    std::string error;
    const ks::Template* t = w.Service<ks::AssetRegistry>().LoadNow(key, error);
    GameObject* o = t ? t->Instantiate(w) : nullptr;
    if (!o) {
        ks::Log::Error("Scene: " + (error.empty() ? std::string(key) + " built nothing" : error));
        return nullptr;
    }
    o->transform().SetParent(&canvas->transform(), false);
    PlaceBeneath(o, "WinLoseParent");
    return o;
}

// Only with --dev: players never see the cheats. The operations behind them stay callable.
void AddDevelopTools(ks::World& w) {
    GameObject* root = w.Find("World");
    GameObject* canvas = w.Find("Canvas");
    if (!root || !canvas) return;
    GameObject* panel = AddTool(w, canvas, kDevelopPanelKey);
    AddTool(w, canvas, kDevelopToggleKey);
    if (auto* aab = Find<SwitchAabTest>(w, "World/Analytics"); aab && panel)
        aab->testGameObjs.emplace_back(panel);
}

// The ragdoll race's loader: with --dev for its key, and with --scene ragdoll to start in it.
void AddRagdollRace(ks::World& w, const GameLaunch& launch) {
    GameObject* root = w.Find("World");
    GameObject* canvas = w.Find("Canvas");
    if (!root || !canvas) return;
    SceneContext ctx{w, launch};
    ctx.root = root;
    ctx.canvas = canvas;
    AddRagdollRaceLoader(ctx);
}

// What the launch says that no file may: the ad network's keys, the test build, the tools.
void ApplyLaunch(ks::World& w, const GameLaunch& launch) {
    if (auto* ads = Find<AdsManager>(w, "World/AdsManager")) {
        auto unit = std::make_shared<AdsUnitInfo>();
        const ks::ServiceSettings& settings = launch.services;
        unit->SdkKey = settings.adSdkKey;
        unit->BannerAdUnitId = settings.adBannerUnit;
        unit->InterstitialAdUnitId = settings.adInterstitialUnit;
        unit->RewardedAdUnitId = settings.adRewardedUnit;
        ads->adsUnitInfo = unit;
    }
    if (auto* aab = Find<SwitchAabTest>(w, "World/Analytics")) aab->isTestGame = launch.testBuild;
    // The slow beat of a shot is for the eye: the headless host's clock stays exact.
    if (auto* shot = Find<ShotFeedback>(w, "Canvas/ShotFeedback"); shot && launch.headless)
        shot->slowMotion = false;
    if (launch.dev) AddDevelopTools(w);
    if (launch.dev || launch.ragdollRace) AddRagdollRace(w, launch);
    if (launch.playByPlay) {
        if (GameObject* root = w.Find("World")) {
            auto* account = w.CreateObject("PlayByPlay", root)->AddComponent<PlayByPlay>();
            account->gameManager = Find<GameManager>(w, "World/GameManager");
            account->characterManager = Find<CharacterManager>(w, "World/CharacterManager");
        }
    }
    if (launch.autopilot)
        if (auto* pilot = Find<SeasonAutopilot>(w, "World/SeasonAutopilot")) pilot->SetOn(true);
}

void BuildFromFile(ks::World& w, const GameLaunch& launch) {
    PrepareGameWorld(w);
    // Read at every load, so that a reload shows an edit of the file.
    std::string error;
    const std::string file = w.Service<ks::AssetRegistry>().FileOf(kGameSceneKey);
    std::shared_ptr<const ks::SceneData> data = ks::ReadSceneFile(file, error);
    std::vector<GameObject*> roots;
    if (!data || !ks::BuildScene(w, *data, ks::SceneBuildMode::kLive, roots, error)) {
        ks::Log::Error("Scene: " + error);
        return;
    }
    ApplyLaunch(w, launch);
}

}  // namespace

void LoadGameScene(ks::World& world, const GameLaunch& launch) {
    RegisterGameRecipes();
    RegisterHumanClips();
    RegisterRagdollRecipes();
    world.Service<ks::Input>().SetScreenSize(launch.screenWidth, launch.screenHeight);
    world.Service<ks::Input>().SetDevelopmentKeys(launch.dev);
    world.LoadScene("Game", [launch](ks::World& w) { BuildFromFile(w, launch); });
}
