/*
 * Turns the referee's calls into a banner that pops up large, then shrinks into a small chip. The
 * bus handlers just note the last call in heard_; LateUpdate asks Current what should show, calls
 * Show when that differs from shown_, then works out scale and place from age_. Awake builds the
 * parts these steps change and leaves them hidden.
 */
#include "look/LightBanner.h"

#include <algorithm>

#include "modes/light/AdminController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shared/EventID.h"

namespace {

constexpr ks::Vec2 kBannerSize{390, 92};
constexpr float kIconSize = 76;

float SmoothStep(float t) {
    // The clamp lets callers pass times before the start or past the end, which give 0 and 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void LightBanner::Awake() {
    ks::World& w = world();
    // The banner's own object spans the canvas, so the positions above are from its centre.
    if (!GetComponent<ks::RectTransform>()) {
        auto* full = gameObject().AddComponent<ks::RectTransform>();
        full->StretchToParent();
    }
    ks::GameObject* root = w.CreateObject("Banner", &gameObject());
    auto* rect = root->AddComponent<ks::RectTransform>();
    rect->sizeDelta = kBannerSize;
    auto* back = root->AddComponent<ks::Image>();
    back->raycastTarget = false;
    ks::GameObject* iconObject = w.CreateObject("Icon", root);
    auto* iconRect = iconObject->AddComponent<ks::RectTransform>();
    iconRect->anchorMin = iconRect->anchorMax = ks::Vec2(0, 0.5f);
    iconRect->sizeDelta = ks::Vec2(kIconSize);
    // Measured from the plate's left edge: 76 / 2 + 8 puts the icon's centre 46 in, leaving a
    // margin of 8.
    iconRect->SetAnchoredPosition(ks::Vec2(kIconSize * 0.5f + 8, 0));
    auto* iconImage = iconObject->AddComponent<ks::Image>();
    iconImage->raycastTarget = false;
    ks::GameObject* textObject = w.CreateObject("Label", root);
    auto* textRect = textObject->AddComponent<ks::RectTransform>();
    textRect->anchorMin = ks::Vec2(0, 0);
    textRect->anchorMax = ks::Vec2(1, 1);
    // The label stretches with the plate, less 92 for the icon. Shifting it by half of that, 46,
    // takes the whole cut from the left when the pivot is central, and 390 - 92 leaves 298 for the
    // words.
    textRect->sizeDelta = ks::Vec2(-(kIconSize + 16), 0);
    textRect->SetAnchoredPosition(ks::Vec2((kIconSize + 16) * 0.5f, 0));
    auto* text = textObject->AddComponent<ks::Text>();
    text->fontSize = 36;
    banner = rect;
    plate = back;
    icon = iconImage;
    label = text;
    // Hidden to agree with shown_, which starts at None.
    root->SetActive(false);
}

void LightBanner::OnEnable() {
    auto& bus = GameEvents(world());
    onGreen_ = bus.Register(this, EventID::ContinueMove, [this](void*) { heard_ = Light::Green; });
    onRed_ = bus.Register(this, EventID::PauseMove, [this](void*) { heard_ = Light::Red; });
}

void LightBanner::OnDisable() {
    auto& bus = GameEvents(world());
    // The handlers capture this, so they are dropped here by the tokens OnEnable kept.
    bus.Remove(this, EventID::ContinueMove, onGreen_);
    bus.Remove(this, EventID::PauseMove, onRed_);
}

// The light the referee called, while a race is on: a referee at rest (before the first green
// light, after a reset or the time out) shows none.
LightBanner::Light LightBanner::Current() const {
    const AdminController* admin = AdminController::GetInstance();
    if (!admin || !admin->gameObject().activeInHierarchy()) return Light::None;
    const AdminController::State state = admin->GetState();
    if (state == AdminController::State::None || state == AdminController::State::TimeOut)
        return Light::None;
    return heard_;
}

void LightBanner::Show(Light light) {
    // Recorded before the null check, so a lost banner does not bring Show back on the next frame.
    shown_ = light;
    age_ = 0;
    ks::RectTransform* rect = banner.get();
    if (!rect) return;
    rect->gameObject().SetActive(light != Light::None);
    if (light == Light::None) return;
    const bool green = light == Light::Green;
    if (ks::Image* p = plate.get()) p->color = green ? greenColor : redColor;
    if (ks::Image* i = icon.get()) i->sprite = green ? "Runner" : "Hand";
    if (ks::Text* t = label.get()) t->text = green ? "GREEN LIGHT" : "RED LIGHT";
}

void LightBanner::LateUpdate() {
    const Light now = Current();
    // Comes before the ageing below, so a new light is already scaled and placed in its first
    // frame.
    if (now != shown_) Show(now);
    ks::RectTransform* rect = banner.get();
    if (!rect || shown_ == Light::None) return;
    // Real time: the banner keeps its pace through a slow-motion beat.
    age_ += world().time().unscaledDeltaTime();
    const float pop = SmoothStep(age_ / 0.15f);  // grows in from nothing
    // Below zero until holdSeconds has passed, which SmoothStep turns into 0. The lower bound
    // keeps a settleSeconds of zero from dividing by zero.
    const float settle = SmoothStep((age_ - holdSeconds) / std::max(settleSeconds, 0.01f));
    // With the defaults, at 0.075 s pop is 0.5 and the scale 0.65 * 1.5 = 0.975. At 1.075 s settle
    // is 0.5, the scale 1.25 and the place halfway, (-167.5, 325). From 1.25 s it rests at scale 1
    // on chipPosition.
    const float scale = (0.3f + 0.7f * pop) * (popScale + (1 - popScale) * settle);
    rect->transform().SetLocalScale(ks::Vec3(scale, scale, 1));
    rect->SetAnchoredPosition(popPosition + (chipPosition - popPosition) * settle);
}

KS_REFLECT(LightBanner) {
    t.Field("greenColor", &LightBanner::greenColor);
    t.Field("redColor", &LightBanner::redColor);
    t.Field("popPosition", &LightBanner::popPosition);
    t.Field("chipPosition", &LightBanner::chipPosition);
    t.Field("popScale", &LightBanner::popScale);
    t.Field("holdSeconds", &LightBanner::holdSeconds);
    t.Field("settleSeconds", &LightBanner::settleSeconds);
    t.Field("banner", &LightBanner::banner);
    t.Field("plate", &LightBanner::plate);
    t.Field("icon", &LightBanner::icon);
    t.Field("label", &LightBanner::label);
    t.Method("shown", &LightBanner::shown);
}
