#include "look/PopupEase.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

float PopupEase::ScaleAt(float age) const {
    if (seconds <= 0) return 1;
    const float t = std::clamp(age / seconds, 0.0f, 1.0f);
    // An ease out with a small swing past the end: fast at first, settling at exactly 1.
    const float u = t - 1;
    const float back = 1 + u * u * ((overshoot + 1) * u + overshoot);
    return startScale + (1 - startScale) * back;
}

void PopupEase::OnEnable() {
    age_ = 0;
    easing_ = true;
    Apply(ScaleAt(0));
}

void PopupEase::OnDisable() {
    // Put away at full size, so anything that measures it while hidden sees its real size.
    easing_ = false;
    Apply(1);
}

void PopupEase::LateUpdate() {
    if (!easing_) return;
    age_ += world().time().unscaledDeltaTime();
    if (age_ >= seconds) easing_ = false;
    Apply(easing_ ? ScaleAt(age_) : 1.0f);
}

void PopupEase::Apply(float scale) {
    ks::Transform& t = transform();
    const ks::Vec3 now = t.localScale();
    t.SetLocalScale(ks::Vec3(scale, scale, now.z));
}

KS_REFLECT(PopupEase) {
    t.Field("seconds", &PopupEase::seconds);
    t.Field("startScale", &PopupEase::startScale);
    t.Field("overshoot", &PopupEase::overshoot);
    t.Method("ScaleAt", &PopupEase::ScaleAt);
    t.Method("easing", &PopupEase::easing);
}
