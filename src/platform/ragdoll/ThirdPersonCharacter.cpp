/*
 * Turns the control state into motion once a frame, in LateUpdate, so values written to the
 * control during Update act in the same frame. CanWalk gates the move vector, the Rigidbody or
 * else the transform takes it, Facing picks a heading from it, and the heading is stepped round
 * before the animator hears the result. Start fills the references left empty; while there is no
 * control, LateUpdate does nothing.
 */
#include "platform/ragdoll/ThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/ThirdPersonControl.h"

namespace ks {

namespace {

// The signed yaw in degrees from `from` to `to`, both horizontal.
float YawBetween(Vec3 from, Vec3 to) {
    // Yaw is measured from +z towards +x, the way a positive turn about +y goes: from +z to +x is
    // +90.
    const float a = std::atan2(from.x, from.z);
    const float b = std::atan2(to.x, to.z);
    // From 170 to -170 the difference is -340; the wrap makes it 20, the short way round.
    float d = (b - a) * kRadToDeg;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

}  // namespace

// Where a walking character turns: to its look-at point, unless it has walked past the point
// (a point behind its walking direction), when it faces the way it walks. Standing, it keeps
// the heading it was given.
Vec3 ThirdPersonCharacter::Facing(const ThirdPersonControl& c, Vec3 move) const {
    // A zero result tells LateUpdate to leave the heading alone.
    if (move == Vec3(0)) return Vec3(0);
    Vec3 look = c.lookAtPoint - transform().position();
    look.y = 0;
    if (!math::IsFinite(look) || math::Length(look) < 1e-3f || glm::dot(look, move) <= 0)
        return move;
    return look;
}

void ThirdPersonCharacter::Start() {
    if (!control) control = GetComponent<ThirdPersonControl>();
    if (!rig) rig = gameObject().GetComponentInParent<RagdollRig>();
    if (!animator && transform().childCount() > 0)
        animator = transform().GetChild(0)->gameObject().GetComponent<Animator>();
}

bool ThirdPersonCharacter::CanWalk() const {
    const RagdollRig* r = rig.get();
    // With no rig, or a rig without a balance behaviour, nothing forbids walking.
    if (!r) return true;
    if (r->state() != RagdollState::Alive || r->mode() != RagdollMode::Active) return false;
    const BalanceBehaviour* b = r->Balance();
    return !b || b->state() == BalanceState::Balanced;
}

void ThirdPersonCharacter::LateUpdate() {
    const ThirdPersonControl* c = control.get();
    if (!c) return;
    const bool walking = CanWalk();
    const float dt = world().time().deltaTime();
    Vec3 move = walking ? Vec3(c->moveVector.x, 0, c->moveVector.z) : Vec3(0);
    if (!math::IsFinite(move)) move = Vec3(0);
    if (auto* body = GetComponent<Rigidbody>()) {
        // Runs with a zero move too, which stops the body sideways; keeping its y velocity lets a
        // fall go on.
        body->SetVelocity(Vec3(move.x, body->velocity().y, move.z));
    } else {
        transform().Translate(move * dt);
    }
    float turn = 0;
    const Vec3 facing = Facing(*c, move);
    if (facing != Vec3(0) && dt > 0) {
        // At 540 degrees per second and a 0.02 s frame the step is 10.8 degrees, so a 5.4 degree
        // turn finishes at once and reports 0.5.
        const float maxStep = turnSpeed * dt;
        const float yaw = std::clamp(YawBetween(transform().forward(), facing), -maxStep, maxStep);
        if (yaw != 0)
            transform().SetRotation(glm::angleAxis(yaw * kDegToRad, Vec3(0, 1, 0)) *
                                    transform().rotation());
        turn = maxStep > 0 ? yaw / maxStep : 0;
    }
    if (Animator* a = animator.get()) {
        // Read after the turn, so the speed is measured along the new heading.
        a->SetFloat(ForwardParam, glm::dot(move, transform().forward()));
        a->SetFloat(TurnParam, turn);
    }
}

KS_REFLECT(ThirdPersonCharacter) {
    using C = ThirdPersonCharacter;
    t.Field("control", &C::control);
    t.Field("rig", &C::rig);
    t.Field("animator", &C::animator);
    t.Field("turnSpeed", &C::turnSpeed);
    t.Method("CanWalk", &C::CanWalk);
}

}  // namespace ks
