/*
 * Switches a scene between its main crowd and a race object that is loaded on the first request
 * and only switched on and off after that. A request either reactivates the kept object or starts
 * an asynchronous load, whose callback instantiates the template and ends in OnLoaded. While the
 * race is active, LateUpdate watches the player's rig and turns its death into a loss. The
 * reference `race` ties these together: it is null until a load succeeds, and its active flag is
 * what IsShown answers.
 */
#include "content/ragdoll/RagdollRaceLoader.h"

#include <string>

#include "characters/CharacterManager.h"
#include "content/SceneContext.h"
#include "content/ragdoll/RagdollRace.h"
#include "gameflow/GameManager.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ui/Joystick.h"
#include "ragdoll/PlayerHumanBase.h"

namespace {

// The crowd manager acts only on a change from the visibility it last applied, which starts
// as hidden: the opposite first makes sure the asked one is applied.
void ShowMainCrowd(bool show) {
    if (CharacterManager* crowd = CharacterManager::Instance.get()) {
        crowd->SetActiveAllCharacter(!show);
        crowd->SetActiveAllCharacter(show);
    }
}

}  // namespace

void RagdollRaceLoader::Start() {
    if (showOnStart) ShowRagdollRace();
}

void RagdollRaceLoader::LateUpdate() {
    PlayerHumanBase* player = PlayerHumanBase::Instance.get();
    const ks::RagdollRig* rig = player ? player->ragdollRig.get() : nullptr;
    if (!rig || !IsShown()) return;
    // A rig in any other state re-arms the report, so each death counts once: the first dead frame
    // reports, the next ones stop at lossReported_.
    if (rig->state() != ks::RagdollState::Dead) {
        lossReported_ = false;
        return;
    }
    // A shot player reports its own loss; a win stands.
    if (lossReported_ || player->isDeath || player->isTempDeath || player->isWin) return;
    lossReported_ = true;
    ks::Log::Info("RagdollRaceLoader: the ragdoll player is down; the race is lost");
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowLose();
}

void RagdollRaceLoader::ShowRagdollRace() {
    if (ks::GameObject* shown = race.get()) {
        shown->SetActive(true);
        ShowMainCrowd(false);
        return;
    }
    // A request made during a load is dropped, since the load under way ends by showing the race.
    if (loading_) return;
    auto& assets = world().Service<ks::AssetRegistry>();
    loading_ = true;
    ks::Ref<RagdollRaceLoader> self(this);
    assets.LoadAsync(kRagdollRaceKey, [self](const ks::Template* t) {
        RagdollRaceLoader* loader = self.get();
        if (!loader) return;
        // Cleared on failure too, so that a later request can try the load again.
        loader->loading_ = false;
        if (!t) {
            ks::Log::Error("RagdollRaceLoader: no template at '" + std::string(kRagdollRaceKey) +
                           "'");
            return;
        }
        loader->OnLoaded(t->Instantiate(loader->world()));
    });
}

void RagdollRaceLoader::OnLoaded(ks::GameObject* root) {
    race = root;
    if (!root) return;
    if (PlayerHumanBase* player = PlayerHumanBase::Instance.get()) player->joyInput = joystick;
    ShowMainCrowd(false);
    ks::Log::Info("RagdollRaceLoader: the ragdoll race is shown");
}

void RagdollRaceLoader::HideRagdollRace() {
    if (ks::GameObject* shown = race.get()) shown->SetActive(false);
    ShowMainCrowd(true);
}

bool RagdollRaceLoader::IsShown() const {
    const ks::GameObject* shown = race.get();
    return shown && shown->activeSelf();
}

void AddRagdollRaceLoader(SceneContext& ctx) {
    auto* loader =
        ctx.world.CreateObject("RagdollRaceLoader", ctx.root)->AddComponent<RagdollRaceLoader>();
    // Without a canvas or a child called Joystick the reference keeps its null default, and the
    // loader is still added.
    if (ctx.canvas)
        if (ks::Transform* stick = ctx.canvas->transform().Find("Joystick"))
            loader->joystick = stick->gameObject().GetComponent<ks::Joystick>();
    loader->showOnStart = ctx.launch.ragdollRace;
}

KS_REFLECT(RagdollRaceLoader) {
    using L = RagdollRaceLoader;
    t.Field("joystick", &L::joystick);
    t.Field("race", &L::race);
    t.Field("showOnStart", &L::showOnStart);
    t.Method("ShowRagdollRace", &L::ShowRagdollRace);
    t.Method("HideRagdollRace", &L::HideRagdollRace);
    t.Method("IsShown", &L::IsShown);
}
