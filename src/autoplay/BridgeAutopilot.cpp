/*
 * Plays the glass bridge from what is drawn on screen. Update finds the current bridge, Watch
 * notes in side_ which panel of each pair shows the can-move colour, and Play later clicks the
 * left or right jump button for the pair at the bridge's jumpIndex. Watch runs before Play, so a
 * panel lit in this frame already counts. The notes last for one visit: they are cleared when the
 * bridge is no longer shown and whenever the autopilot is switched.
 */
#include "autoplay/BridgeAutopilot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "modes/bridge/Glass.h"
#include "modes/bridge/GlassBridgeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "shared/ModeName.h"

void BridgeAutopilot::SetOn(bool value) {
    on = value;
    Forget();
}

// An index outside the table answers -1, the same as a pair that never lit, so Play falls back to
// its guess for both.
int BridgeAutopilot::RememberedSide(int pair) const {
    if (pair < 0 || pair >= kMaxPairs) return -1;
    return side_[static_cast<size_t>(pair)];
}

void BridgeAutopilot::Forget() {
    // The fill is needed before the first Watch too: side_ starts as zeros, and zero means left.
    side_.fill(-1);
    pairsRemembered = 0;
    stillSeconds_ = 0;
    inVisit_ = false;
}

GlassBridgeController* BridgeAutopilot::CurrentBridge() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->modeIndex != static_cast<int>(ModeName::Bridge)) return nullptr;
    ks::GameObject* mode = gm->currentModeObj.get();
    if (!mode || !mode->activeInHierarchy()) return nullptr;
    // The search is repeated only when the mode object changes or no bridge is held. Both buttons
    // are cleared first, so a button of an earlier mode instance is not kept.
    if (!bridge_ || mode_.get() != mode) {
        mode_ = mode;
        bridge_ = mode->GetComponentInChildren<GlassBridgeController>();
        left_ = nullptr;
        right_ = nullptr;
        if (GlassBridgeController* b = bridge_.get(); b && b->controlButton) {
            // Found once per mode instance: the buttons are there, shown or not.
            std::vector<ks::Button*> buttons;
            b->controlButton->GetComponentsInChildren(buttons, true);
            for (ks::Button* button : buttons) {
                const std::string& name = button->gameObject().name();
                if (name == "JumpLeftButton") left_ = button;
                if (name == "JumpRightButton") right_ = button;
            }
        }
    }
    return bridge_.get();
}

void BridgeAutopilot::Update() {
    if (!on) return;
    GlassBridgeController* bridge = CurrentBridge();
    if (!bridge) {
        // A later visit shows fresh panels: nothing seen before holds then.
        if (inVisit_) Forget();
        return;
    }
    inVisit_ = true;
    Watch(*bridge);
    Play(*bridge);
}

void BridgeAutopilot::Watch(const GlassBridgeController& bridge) {
    // Panels are read as left, right, left, right: index 5 is pair 2 (5 / 2), side 1 (5 % 2), the
    // right one. The cap of 32 panels keeps i / 2 inside side_.
    const size_t count = std::min(bridge.glasses.size(), static_cast<size_t>(2 * kMaxPairs));
    for (size_t i = 0; i < count; ++i) {
        const Glass* glass = bridge.glasses[i].get();
        if (!glass) continue;
        // The colour the panel is drawn with right now.
        const auto* renderer = glass->GetComponent<ks::Renderer>();
        const ks::Material* shown = renderer ? renderer->sharedMaterial.get() : nullptr;
        if (!shown || shown->color != Glass::kCanMoveColor) continue;
        int8_t& side = side_[i / 2];
        // A lit panel is seen again in later frames, so the pair is counted only while its side is
        // still unknown.
        if (side < 0) ++pairsRemembered;
        side = static_cast<int8_t>(i % 2);
    }
}

void BridgeAutopilot::Play(GlassBridgeController& bridge) {
    ks::GameObject* controls = bridge.controlButton.get();
    PlayerBase* player = PlayerBase::Instance.get();
    if (!controls || !controls->activeInHierarchy() || !player || player->isDeath) {
        stillSeconds_ = 0;
        return;
    }
    // The player is ready for the next jump once it has stood still on its panel a moment.
    const ks::Vec3 pos = player->transform().position();
    // Moving 0.0001 units or more since the last frame counts as motion and restarts the wait.
    const bool still = glm::length(pos - lastPlayerPos_) < 1e-4f;
    lastPlayerPos_ = pos;
    stillSeconds_ = still ? stillSeconds_ + world().time().deltaTime() : 0;
    if (stillSeconds_ < readSeconds) return;
    // The wait starts over after each click, so a player that stays put is not clicked for again
    // until readSeconds have passed once more.
    stillSeconds_ = 0;
    const int pair = bridge.jumpIndex;
    int side = RememberedSide(pair);
    if (side < 0) {
        ks::Log::Warning("Autopilot: pair " + std::to_string(pair + 1) +
                         " never lit; guessing the left panel");
        side = 0;
    }
    ks::Button* button = side == 0 ? left_.get() : right_.get();
    if (button) button->Click();
}

KS_REFLECT(BridgeAutopilot) {
    using P = BridgeAutopilot;
    t.Property("on", &P::IsOn, &P::SetOn);
    t.Field("readSeconds", &P::readSeconds);
    t.ReadOnly("pairsRemembered", &P::pairsRemembered);
}
