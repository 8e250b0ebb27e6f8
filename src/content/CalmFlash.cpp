#include "content/CalmFlash.h"

#include <cmath>

#include "content/PlayerSettings.h"
#include "content/light/WarningFlash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr ks::Color kBorder{1, 0.15f, 0.15f, 1};
constexpr float kThickness = 36;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

CalmFlash* CalmFlash::Build(ks::World& w, ks::GameObject* canvas) {
    ks::Transform* warning = canvas ? canvas->transform().Find("WarningImage") : nullptr;
    WarningFlash* flash = warning ? warning->gameObject().GetComponent<WarningFlash>() : nullptr;
    if (!flash) return nullptr;
    ks::GameObject& o = warning->gameObject();
    auto* calm = o.AddComponent<CalmFlash>();
    calm->flash = flash;
    ks::GameObject* border = w.CreateObject("CalmBorder", &o);
    auto* frame = border->AddComponent<ks::RectTransform>();
    frame->anchorMin = ks::Vec2(0);
    frame->anchorMax = ks::Vec2(1);
    frame->sizeDelta = ks::Vec2(0);
    struct Bar {
        const char* name;
        ks::Vec2 anchorMin, anchorMax, size, offset;
    };
    const Bar bars[] = {
        {"Top", {0, 1}, {1, 1}, {0, kThickness}, {0, -kThickness / 2}},
        {"Bottom", {0, 0}, {1, 0}, {0, kThickness}, {0, kThickness / 2}},
        {"Left", {0, 0}, {0, 1}, {kThickness, 0}, {kThickness / 2, 0}},
        {"Right", {1, 0}, {1, 1}, {kThickness, 0}, {-kThickness / 2, 0}},
    };
    for (const Bar& b : bars) {
        ks::GameObject* bar = w.CreateObject(b.name, border);
        auto* rt = bar->AddComponent<ks::RectTransform>();
        rt->anchorMin = b.anchorMin;
        rt->anchorMax = b.anchorMax;
        rt->sizeDelta = b.size;
        rt->SetAnchoredPosition(b.offset);
        auto* image = bar->AddComponent<ks::Image>();
        image->color = kBorder;
        image->raycastTarget = false;
    }
    border->SetActive(false);
    calm->border = border;
    return calm;
}

void CalmFlash::FlashOn() {
    on_ = true;
    time_ = 0;
}

void CalmFlash::FlashOff() {
    on_ = false;
}

void CalmFlash::LateUpdate() {
    WarningFlash* wash = flash.get();
    ks::GameObject* frame = border.get();
    if (!wash || !frame) return;
    if (fullAlpha_ < 0) fullAlpha_ = wash->flashColor.a;
    const PlayerSettings* s = PlayerSettings::Instance.get();
    const bool calm = s && s->reduceFlashing;
    // The wash itself is turned down at its source, so no frame ever shows it.
    wash->flashColor.a = calm ? 0 : fullAlpha_;
    const bool show = calm && on_;
    if (frame->activeSelf() != show) frame->SetActive(show);
    if (!show) return;
    time_ += world().time().deltaTime();
    const float alpha = 0.55f + 0.35f * std::sin(time_ * pulseHertz * kTwoPi);
    for (size_t i = 0; i < frame->ChildCount(); ++i)
        if (auto* image = frame->ChildAt(i).GetComponent<ks::Image>()) image->SetAlpha(alpha);
}

KS_REFLECT(CalmFlash) {
    t.Field("flash", &CalmFlash::flash);
    t.Field("border", &CalmFlash::border);
    t.Field("pulseHertz", &CalmFlash::pulseHertz);
    t.Method("FlashOn", &CalmFlash::FlashOn);
    t.Method("FlashOff", &CalmFlash::FlashOff);
}
