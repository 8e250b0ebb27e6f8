/*
 * Turns a drag into a deflection no longer than 1 and weighs it against the override, the keys and
 * the gamepad whenever a value is read. OnPointerDown fixes the centre and radius that OnDrag
 * measures with, so drags count only between a press and its release. The handle follows the touch
 * alone, before the dead zone.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace ks {

KS_REFLECT(Joystick) {
    t.Field("handleRange", &Joystick::handleRange);
    t.Field("deadZone", &Joystick::deadZone);
    t.Field("hideOnRelease", &Joystick::hideOnRelease);
    t.Field("backgroundRect", &Joystick::backgroundRect);
    t.Field("handleRect", &Joystick::handleRect);
    t.Property("horizontal", &Joystick::Horizontal);
    t.Property("vertical", &Joystick::Vertical);
    t.Property("pressed", &Joystick::pressed);
    t.Method("Horizontal", &Joystick::Horizontal);
    t.Method("Vertical", &Joystick::Vertical);
    t.Method("background", &Joystick::background);
    t.Method("OnPointerDown", &Joystick::OnPointerDown);
    t.Method("OnDrag", &Joystick::OnDrag);
    t.Method("OnPointerUp", &Joystick::OnPointerUp);
}

namespace {

constexpr float kFallbackRadius = 100;  // canvas units, for a stick without a background

// Shortens a vector longer than 1 and keeps its direction: (3, 4) becomes (0.6, 0.8). A zero
// vector passes unchanged, so it is never divided by its length.
Vec2 ClampLength(Vec2 v) {
    const float len = glm::length(v);
    return len > 1 ? v / len : v;
}

}  // namespace

RectTransform* Joystick::background() const {
    return backgroundRect.get();
}

void Joystick::OnPointerDown(Vec2 canvasPoint) {
    pressed_ = true;
    center_ = canvasPoint;
    radius_ = Vec2(kFallbackRadius);
    if (RectTransform* bg = backgroundRect.get()) {
        // The background moves before it is measured, because center_ is read from its rectangle
        // in the new place.
        bg->SetAnchoredPosition(bg->AnchoredPositionFor(canvasPoint));
        bg->gameObject().SetActive(true);
        const Rect r = bg->worldRect();
        center_ = r.min + bg->pivot * r.size();
        // A background without width or height keeps the fallback radius, since OnDrag divides by
        // it.
        if (r.size().x > 0 && r.size().y > 0) radius_ = r.size() * 0.5f;
    }
    OnDrag(canvasPoint);
}

void Joystick::OnDrag(Vec2 canvasPoint) {
    if (!pressed_) return;
    // With a radius of 100, a drag 50 to the right gives (0.5, 0) and one of 300 gives (1, 0).
    dragInput_ = ClampLength((canvasPoint - center_) / radius_);
    PlaceHandle();
}

void Joystick::OnPointerUp() {
    pressed_ = false;
    dragInput_ = Vec2(0);
    PlaceHandle();
    if (hideOnRelease)
        if (RectTransform* bg = backgroundRect.get()) bg->gameObject().SetActive(false);
}

void Joystick::Start() {
    HideAtRest();
}

void Joystick::LateUpdate() {
    HideAtRest();
}

// Ends a press still held, so that no deflection outlives the disabling.
void Joystick::OnDisable() {
    if (pressed_) OnPointerUp();
}

void Joystick::HideAtRest() {
    if (!hideOnRelease || pressed_) return;
    if (RectTransform* bg = backgroundRect.get(); bg && bg->gameObject().activeSelf())
        bg->gameObject().SetActive(false);
}

void Joystick::PlaceHandle() {
    RectTransform* handle = handleRect.get();
    RectTransform* bg = backgroundRect.get();
    if (!handle) return;
    // Half of sizeDelta is unscaled, unlike radius_, because the handle is placed inside the
    // background's own scale.
    const Vec2 radius = bg ? bg->sizeDelta * 0.5f : Vec2(kFallbackRadius);
    handle->SetAnchoredPosition(dragInput_ * radius * handleRange);
}

Vec2 Joystick::DeadZoned(Vec2 v) const {
    return glm::length(v) < deadZone ? Vec2(0) : v;
}

Vec2 Joystick::Value() const {
    // Every source is a candidate; the one pushed furthest drives the stick.
    Vec2 best = DeadZoned(dragInput_);
    float bestLen = glm::length(best);
    auto consider = [&](Vec2 v) {
        v = DeadZoned(ClampLength(v));
        const float len = glm::length(v);
        // Strictly greater, so on a tie the earlier source stays: touch, override, keys, then
        // gamepad.
        if (len > bestLen) {
            best = v;
            bestLen = len;
        }
    };
    if (const Input* input = world().FindService<Input>()) {
        Vec2 held;
        if (input->joystickOverride(held)) consider(held);
        consider(input->keyboardStick());
        consider(input->gamepadStick());
    }
    return best;
}

}  // namespace ks
