/*
 * Turns the player's isTempDeath and isDeath flags into one-time effects: LateUpdate compares them
 * with last frame's values and calls OnShotFired or OnShotLanded when one becomes true. Those
 * start the effects, and LateUpdate then runs two timers, one ending the slow motion and one
 * fading the flash. The time scale is shared with the rest of the game, so it is changed only from
 * 1 and put back only while it still holds the slow value.
 */
#include "look/ShotFeedback.h"

#include <algorithm>

#include "audiofx/EffectClips.h"
#include "audiofx/SoundManager.h"
#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/VirtualCamera.h"
#include "platform/storage/SettingsService.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shared/SavedKeys.h"

namespace {

constexpr float kBorder = 40;

// Reuses a RectTransform that is already there, as the component's own object may have one before
// Awake.
ks::RectTransform* Stretch(ks::GameObject& o) {
    auto* rect = o.GetComponent<ks::RectTransform>();
    if (!rect) rect = o.AddComponent<ks::RectTransform>();
    rect->StretchToParent();
    return rect;
}

// Both anchors lie on one screen edge, so the bar stretches along it and size adds only the
// thickness. The top bar is 40 thick and moved by -20, half of that, to lie wholly inside the
// screen.
ks::Image* Bar(ks::World& w, ks::GameObject* parent, ks::Vec2 anchorMin, ks::Vec2 anchorMax,
               ks::Vec2 size, ks::Vec2 offset) {
    ks::GameObject* o = w.CreateObject("Bar", parent);
    auto* rect = o->AddComponent<ks::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(offset);
    auto* image = o->AddComponent<ks::Image>();
    image->raycastTarget = false;
    return image;
}

}  // namespace

void ShotFeedback::Awake() {
    ks::World& w = world();
    Stretch(gameObject());
    ks::GameObject* wash = w.CreateObject("HitFlash", &gameObject());
    Stretch(*wash);
    auto* image = wash->AddComponent<ks::Image>();
    // The wash covers the whole area, so it must not catch taps meant for the controls below.
    image->raycastTarget = false;
    flash = image;
    wash->SetActive(false);
    ks::GameObject* frame = w.CreateObject("HitBorder", &gameObject());
    Stretch(*frame);
    Bar(w, frame, {0, 1}, {1, 1}, {0, kBorder}, {0, -kBorder / 2});
    Bar(w, frame, {0, 0}, {1, 0}, {0, kBorder}, {0, kBorder / 2});
    Bar(w, frame, {0, 0}, {0, 1}, {kBorder, 0}, {kBorder / 2, 0});
    Bar(w, frame, {1, 0}, {1, 1}, {kBorder, 0}, {-kBorder / 2, 0});
    border = frame;
    frame->SetActive(false);
}

// Read from the store on each call, so a change of the setting takes effect even during a flash.
// An absent key counts as off.
bool ShotFeedback::Calm() {
    return world().Service<ks::SettingsService>().store().GetInt(SavedKeys::ReduceFlashing, 0) == 1;
}

void ShotFeedback::OnShotFired() {
    ks::Time& time = world().time();
    // Only from full speed: a paused game (an ad) keeps its pause.
    if (slowMotion && time.timeScale() == 1 && slowTimeScale > 0 && slowTimeScale < 1) {
        // At the default values the beat lasts 0.45 real seconds, in which the game advances 0.3 *
        // 0.45 = 0.135 seconds.
        time.SetTimeScale(slowTimeScale);
        slowing_ = true;
        slowAge_ = 0;
    }
    GameManager* gm = GameManager::Instance.get();
    if (ks::VirtualCamera* rig = gm ? gm->cmCam.get() : nullptr)
        rig->Punch(punchDistance, punchSeconds);
    if (auto* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(EffectClips::Gasp(), false);
}

void ShotFeedback::OnShotLanded() {
    GameManager* gm = GameManager::Instance.get();
    if (ks::VirtualCamera* rig = gm ? gm->cmCam.get() : nullptr)
        rig->Shake(shakeAmplitude, shakeSeconds);
    // Only rewinds the timer; LateUpdate shows and fades the flash. A second landing during a
    // flash starts it again at full strength.
    flashAge_ = 0;
}

void ShotFeedback::EndSlowMotion() {
    if (!slowing_) return;
    slowing_ = false;
    ks::Time& time = world().time();
    // Someone else's time scale (a pause, an ad) is left as it is.
    if (time.timeScale() == slowTimeScale) time.SetTimeScale(1);
}

// A disabled component gets no LateUpdate to run the timer out, so without this the game would
// stay slowed.
void ShotFeedback::OnDisable() {
    EndSlowMotion();
}

void ShotFeedback::LateUpdate() {
    const PlayerBase* player = PlayerBase::Instance.get();
    // With no player both flags read as false, which also readies the effects for the next player.
    const bool fired = player && player->isTempDeath;
    const bool landed = player && player->isDeath;
    if (fired && !fired_) OnShotFired();
    if (landed && !landed_) OnShotLanded();
    fired_ = fired;
    landed_ = landed;

    // Unscaled time keeps both effects to real seconds. On the slowed clock a 0.45 second beat
    // would take 1.5 seconds to end.
    const float dt = world().time().unscaledDeltaTime();
    if (slowing_) {
        slowAge_ += dt;
        if (slowAge_ >= slowSeconds) EndSlowMotion();
    }
    ks::Image* wash = flash.get();
    ks::GameObject* frame = border.get();
    // This exit comes after the slow-motion timer, so a missing overlay cannot keep the clock
    // slowed.
    if (!wash || !frame) return;
    // flashAge_ starts at a huge value, so nothing shows before the first landing.
    const bool showing = flashAge_ < flashSeconds;
    const bool calm = showing && Calm();
    // While a flash runs, either the wash or the border is active; once it ends, both are switched
    // off. SetActive is called only on a change.
    if (wash->gameObject().activeSelf() != (showing && !calm))
        wash->gameObject().SetActive(showing && !calm);
    if (frame->activeSelf() != calm) frame->SetActive(calm);
    if (!showing) return;
    flashAge_ += dt;
    // Falls in a straight line from 1 to 0. Halfway through, fade is 0.5 and the wash's default
    // opacity of 0.7 becomes 0.35.
    const float fade = 1 - std::clamp(flashAge_ / std::max(flashSeconds, 0.01f), 0.0f, 1.0f);
    if (!calm) {
        wash->color = flashColor;
        wash->color.a = flashColor.a * fade;
        return;
    }
    for (size_t i = 0; i < frame->ChildCount(); ++i)
        if (auto* bar = frame->ChildAt(i).GetComponent<ks::Image>()) {
            bar->color = flashColor;
            // The border takes the flash's colour but starts from its own opacity of 0.8, whatever
            // flashColor.a is.
            bar->color.a = 0.8f * fade;
        }
}

KS_REFLECT(ShotFeedback) {
    t.Field("slowMotion", &ShotFeedback::slowMotion);
    t.Field("slowTimeScale", &ShotFeedback::slowTimeScale);
    t.Field("slowSeconds", &ShotFeedback::slowSeconds);
    t.Field("punchDistance", &ShotFeedback::punchDistance);
    t.Field("punchSeconds", &ShotFeedback::punchSeconds);
    t.Field("shakeAmplitude", &ShotFeedback::shakeAmplitude);
    t.Field("shakeSeconds", &ShotFeedback::shakeSeconds);
    t.Field("flashColor", &ShotFeedback::flashColor);
    t.Field("flashSeconds", &ShotFeedback::flashSeconds);
    t.Field("flash", &ShotFeedback::flash);
    t.Field("border", &ShotFeedback::border);
    t.Method("OnShotFired", &ShotFeedback::OnShotFired);
    t.Method("OnShotLanded", &ShotFeedback::OnShotLanded);
}
