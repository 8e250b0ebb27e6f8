/*
 * Turns the animator's current state and its normalized time into a local position and rotation
 * for the object this sits on. LateUpdate looks up the state's pose kind, cached by state index,
 * computes the offset and angles from the time alone, and writes them only if they differ from the
 * present transform. Nothing accumulates between frames, so a state change takes effect at once,
 * without blending.
 */
#include "content/light/ContestantPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// 0 to 1 and back to 0 over one clip.
float Arc(float t) {
    return std::sin(kPi * std::clamp(t, 0.0f, 1.0f));
}

float SmoothStep(float t) {
    // The clamp lets callers pass times outside 0 to 1: the tumble's second factor is negative
    // until t reaches 0.65 and must count as 0.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

// Prefixes catch numbered variants such as Death1 to Death5. Unmatched names, Idle among them,
// give Rest and never Unknown, which the cache reserves for states not yet looked up.
ContestantPose::Kind ContestantPose::KindOf(std::string_view name) {
    if (name == "Run") return Kind::Run;
    if (StartsWith(name, "MoveOver")) return Kind::Stumble;
    if (name == "Tumble") return Kind::Tumble;
    if (StartsWith(name, "Death")) return Kind::Death;
    if (StartsWith(name, "Dance")) return Kind::Dance;
    if (name == "Sit") return Kind::Sit;
    if (name == "Jump") return Kind::Jump;
    if (name == "FallingDown") return Kind::Fall;
    return Kind::Rest;
}

void ContestantPose::Awake() {
    animator_ = GetComponent<ks::Animator>();
    kinds_.reserve(32);
}

void ContestantPose::LateUpdate() {
    ks::Animator* animator = animator_.get();
    if (!animator || animator->layerCount() == 0) return;
    const ks::AnimatorStateInfo info = animator->GetCurrentStateInfo();
    // Must come before the cast, which would turn a negative index into a huge size.
    if (info.stateIndex < 0) return;
    const auto index = static_cast<size_t>(info.stateIndex);
    if (index >= kinds_.size()) kinds_.resize(index + 1, Kind::Unknown);
    if (kinds_[index] == Kind::Unknown) kinds_[index] = KindOf(info.name);

    const float t = info.normalizedTime;
    // Looping poses use the fraction (2.25 gives 0.25); one-shot poses cap t at 1 instead, so they
    // hold their end.
    const float loop = t - std::floor(t);
    ks::Vec3 offset(0);
    ks::Vec3 euler(0);  // pitch forward is positive x: the contestants face +z
    switch (kinds_[index]) {
        case Kind::Run:
            offset.y = 0.08f * std::abs(std::sin(2 * kPi * loop));
            euler.x = 10;
            break;
        case Kind::Stumble:
            euler.x = 30 * Arc(t);
            euler.z = 12 * std::sin(2 * kPi * std::min(t, 1.0f));
            break;
        // The product of a fall and a rise: at t 0.175 the first factor is 0.5, so the pitch is 40
        // degrees; from 0.35 to 0.65 it stays at 80, and at 1 it is back to 0.
        case Kind::Tumble: {
            // Down on the front, then back up before the clip's end stands it up.
            const float down = SmoothStep(std::min(t, 1.0f) / 0.35f) *
                               (1 - SmoothStep((std::min(t, 1.0f) - 0.65f) / 0.35f));
            euler.x = 80 * down;
            offset.y = radius * down;
            break;
        }
        // Falls backwards, reaching -90 degrees at t 0.4, and stays there until the state changes.
        case Kind::Death: {
            const float k = SmoothStep(std::min(t, 1.0f) / 0.4f);
            euler.x = -90 * k;
            offset.y = radius * k;
            break;
        }
        case Kind::Dance:
            // Four hops to each full turn; the turn's wrap from 360 to 0 doesn't show.
            offset.y = 0.2f * std::abs(std::sin(4 * kPi * loop));
            euler.y = 360 * loop;
            break;
        case Kind::Sit:
            offset.y = -0.35f;
            euler.x = -8;
            break;
        case Kind::Jump:
            euler.x = 15 * Arc(t);
            break;
        case Kind::Fall:
            euler.x = 360 * loop;
            break;
        case Kind::Rest:
        case Kind::Unknown:
            break;
    }
    // A pose held still (standing, lying, seated) is not written again: an unchanged transform
    // keeps its children's world poses as they were.
    ks::Transform& body = transform();
    const ks::Quat rotation = glm::normalize(ks::math::FromEuler(euler));
    // The comparison is exact: it relies on the clamps giving a finished one-shot identical
    // numbers every frame.
    if (body.localPosition() == offset && body.localRotation() == rotation) return;
    body.SetLocalPosition(offset);
    body.SetLocalRotation(rotation);
}

KS_REFLECT(ContestantPose) {
    t.Field("radius", &ContestantPose::radius);
}
