/*
 * Turns a follow target, an offset and two timed effects into a camera pose. Step advances the
 * effect clocks and the eased point; CameraPosition only reads that state, so it can be called
 * repeatedly within a frame without moving anything. Apply then writes the result to a camera.
 * Enabling and disabling register and unregister the rig with the CameraRigSystem service.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRigSystem.h"

namespace ks {

KS_REFLECT(VirtualCamera) {
    t.Field("follow", &VirtualCamera::follow);
    t.Field("followOffset", &VirtualCamera::followOffset);
    t.Field("fieldOfView", &VirtualCamera::fieldOfView);
    t.Field("priority", &VirtualCamera::priority);
    t.Field("followAxes", &VirtualCamera::followAxes);
    t.Field("followDamping", &VirtualCamera::followDamping);
    t.Method("Shake", &VirtualCamera::Shake);
    t.Method("Punch", &VirtualCamera::Punch);
    t.Property("eulerAngles", &VirtualCamera::eulerAngles, &VirtualCamera::SetEulerAngles);
    t.Property("CameraPosition", &VirtualCamera::CameraPosition);
}

// The point the camera keeps its offset from: the target's position on the followed axes, the
// rig's own position on the others.
Vec3 VirtualCamera::Target() const {
    const Transform* target = follow.get();
    const Vec3 own = transform().position();
    if (!target) return own;
    // Clamped so a share never overshoots the target: own 2, target 6 and share 0.5 give 4.
    const Vec3 axes = glm::clamp(followAxes, Vec3(0), Vec3(1));
    return own + (target->position() - own) * axes;
}

Vec3 VirtualCamera::CameraPosition() const {
    // Before the first step with a target there is no eased point yet, so the raw target is used.
    Vec3 p = (tracking_ && follow.get() ? tracked_ : Target()) + followOffset;
    const Quat r = CameraRotation();
    if (shakeAge_ < shakeSeconds_) {
        // Two incommensurate wobbles per axis: no pattern repeats within a shake, and no random
        // number is drawn from the game's generator.
        const float fade = 1 - shakeAge_ / shakeSeconds_;
        // Squaring makes the shake die away smoothly: halfway through, an amplitude of 1 is down
        // to 0.25.
        const float a = shakeAmplitude_ * fade * fade, t = shakeAge_;
        const Vec3 right = r * Vec3(1, 0, 0), up = r * Vec3(0, 1, 0);
        p += right * (a * std::sin(t * 71.0f) * std::cos(t * 23.0f)) +
             up * (a * std::sin(t * 53.0f + 1.3f) * std::cos(t * 31.0f));
    }
    if (punchAge_ < punchSeconds_) {
        // For a distance of 2 over 1 second, the push is 1 unit at 0.1 s, 2 at 0.2 s and 1 again
        // at 0.6 s.
        const float k = punchAge_ / punchSeconds_;
        // Quickly in, slowly back out.
        const float push = k < 0.2f ? k / 0.2f : 1 - (k - 0.2f) / 0.8f;
        p += (r * Vec3(0, 0, 1)) * (punchDistance_ * push);
    }
    return p;
}

void VirtualCamera::Shake(float amplitude, float seconds) {
    // A refused call leaves a running shake untouched; a positive length also keeps the fade's
    // division valid.
    if (!std::isfinite(amplitude) || !std::isfinite(seconds) || seconds <= 0) return;
    shakeAmplitude_ = amplitude;
    shakeSeconds_ = seconds;
    // Restarts the clock, so a new shake replaces the current one and does not add to it.
    shakeAge_ = 0;
}

void VirtualCamera::Punch(float distance, float seconds) {
    if (!std::isfinite(distance) || !std::isfinite(seconds) || seconds <= 0) return;
    punchDistance_ = distance;
    punchSeconds_ = seconds;
    punchAge_ = 0;
}

void VirtualCamera::Step(float realSeconds) {
    const float dt = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0f) : 0;
    // Both clocks advance before the early returns, so effects also run out on a rig without a
    // target.
    shakeAge_ += dt;
    punchAge_ += dt;
    if (!follow.get()) {
        // Forgetting the old point makes the next target snap into place with no glide from a
        // stale position.
        tracking_ = false;
        return;
    }
    const Vec3 target = Target();
    if (!tracking_ || followDamping <= 0) {
        tracked_ = target;
        tracking_ = true;
        return;
    }
    // The exponential makes easing towards a still target independent of frame rate: two steps of
    // dt/2 close the same gap as one of dt.
    tracked_ += (target - tracked_) * (1 - std::exp(-dt / followDamping));
}

Quat VirtualCamera::CameraRotation() const {
    return transform().rotation();
}

void VirtualCamera::Apply(Camera& camera) const {
    camera.transform().SetPositionAndRotation(CameraPosition(), CameraRotation());
    camera.fieldOfView = fieldOfView;
}

Vec3 VirtualCamera::eulerAngles() const {
    return transform().eulerAngles();
}
void VirtualCamera::SetEulerAngles(Vec3 euler) {
    transform().SetEulerAngles(euler);
}

void VirtualCamera::OnEnable() {
    world().Service<CameraRigSystem>().Register(this);
}
void VirtualCamera::OnDisable() {
    world().Service<CameraRigSystem>().Unregister(this);
}

}  // namespace ks
