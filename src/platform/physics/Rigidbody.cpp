/*
 * Holds a body's designer values and motion and passes them on to the Bullet body while one
 * exists. Setters check their input first, then store it; mass, gravity and kinematic changes go
 * through PhysicsWorld::RebuildBody, while drag and constraints are written straight onto body_.
 * The flag simulated_ decides where velocities live: in the component's own fields while it is
 * false, in body_ while it is true and the body is dynamic. Forces only add up in
 * pendingVelocityChange_ and do not touch body_ here.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace ks {

using bullet::FromBt;
using bullet::ToBt;

KS_REFLECT(Rigidbody) {
    // Writes through reflection use the public setters, so they meet the same checks as calls from
    // code. The last property has a getter only.
    t.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
        .Property("simulated", &Rigidbody::simulated);
    t.Method("AddForce", &Rigidbody::AddForce)
        .Method("MovePosition", &Rigidbody::MovePosition)
        .Method("IsSleeping", &Rigidbody::IsSleeping)
        .Method("WakeUp", &Rigidbody::WakeUp);
}

// Velocities are read through the getters, not the fields, because a simulated dynamic source
// keeps its current values in body_. The copy itself starts with simulated_ false and no body, so
// they wait in its fields.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// ---- lifecycle ------------------------------------------------------------------------------

void Rigidbody::Awake() {
    // Bodies already destroyed or rejected don't count, so a new body can replace one that is
    // still in the component list.
    for (const auto& c : gameObject().components()) {
        auto* other = dynamic_cast<Rigidbody*>(c.get());
        if (other && other != this && !other->IsDestroyed() && !other->rejected_) {
            Log::Warning("Physics: '" + gameObject().name() +
                         "' already has a Rigidbody; the second one is removed");
            // Set as well as destroying the component, so that OnEnable adds no body should it
            // still run.
            rejected_ = true;
            world().Destroy(this);
            return;
        }
    }
}

void Rigidbody::OnEnable() {
    if (!rejected_) world().Service<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    // Tests simulated_ rather than rejected_, so a component that was never added has nothing
    // removed.
    if (simulated_) world().Service<PhysicsWorld>().RemoveBody(*this);
}

// ---- designer values ------------------------------------------------------------------------

static bool Refuse(const char* what) {
    Log::Warning(std::string("Rigidbody: refused ") + what);
    return false;
}

void Rigidbody::SetMass(float mass) {
    // The isfinite test is needed beside the comparison, since NaN <= 0 is false. Keeping mass
    // above zero also lets AddForce divide by it.
    if (!std::isfinite(mass) || mass <= 0) {
        Refuse("a mass that is not a positive number");
        return;
    }
    mass_ = mass;
    if (simulated_) world().Service<PhysicsWorld>().RebuildBody(*this);
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Refuse("a negative or non-finite drag");
        return;
    }
    drag_ = drag;
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Refuse("a negative or non-finite angular drag");
        return;
    }
    angularDrag_ = drag;
    ApplyDamping();
}

void Rigidbody::SetUseGravity(bool use) {
    // An unchanged value returns early and spares the rebuild.
    if (use == useGravity_) return;
    useGravity_ = use;
    if (simulated_) world().Service<PhysicsWorld>().RebuildBody(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    // Turning kinematic saves the live velocities first. This must come before the flag flips and
    // the body is rebuilt, because both getters choose their source by isKinematic_.
    if (simulated_ && !isKinematic_) {
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
    }
    isKinematic_ = kinematic;
    if (simulated_) world().Service<PhysicsWorld>().RebuildBody(*this);
}

void Rigidbody::SetConstraints(int constraints) {
    // The known bits add up to 126 (14 for position, 112 for rotation), so 1 or 128 is refused and
    // the old constraints stay.
    if (constraints & ~(kFreezePosition | kFreezeRotation)) {
        Refuse("unknown constraint bits");
        return;
    }
    constraints_ = constraints;
    ApplyMotionSettings();
}

// True only when all three rotation axes are frozen; X alone gives false. Clearing it through
// SetFreezeRotation frees all three, even one frozen singly, and leaves the position bits alone.
bool Rigidbody::freezeRotation() const {
    return (constraints_ & kFreezeRotation) == kFreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? constraints_ | kFreezeRotation : constraints_ & ~kFreezeRotation);
}

void Rigidbody::ApplyMotionSettings() {
    if (!body_) return;
    auto axis = [this](int bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    body_->setLinearFactor(
        btVector3(axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)));
    body_->setAngularFactor(
        btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
    // The factor limits later changes but leaves existing spin in place, so spin about the newly
    // frozen axes is zeroed here.
    if (constraints_ & kFreezeRotation) {
        btVector3 w = body_->getAngularVelocity() * body_->getAngularFactor();
        body_->setAngularVelocity(w);
    }
    ApplyDamping();
}

// Bullet damps by (1 - d)^dt per step; this picks d so a step scales velocity by
// 1 / (1 + drag * dt), the usual linear drag.
void Rigidbody::ApplyDamping() {
    // Without a body the drags simply stay in their fields.
    if (!body_) return;
    const float dt = Time::kFixedDeltaTime;
    auto damping = [dt](float drag) {
        // For example, with drag 5 and a dt of 0.02, d = 1 - 1.1^-50, about 0.9915; Bullet's (1 -
        // d)^0.02 then gives 1 / 1.1, about 0.909 per step. Zero drag gives d = 0.
        return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    body_->setDamping(damping(drag_), damping(angularDrag_));
}

// ---- motion ---------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    if (!simulated_) return velocity_;
    // A kinematic body reports the velocity recorded before the solver, not the one in body_.
    if (isKinematic_) return preStepVelocity_;
    return FromBt(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!math::IsFinite(v)) {
        Refuse("a non-finite velocity");
        return;
    }
    if (!simulated_ || isKinematic_) {
        velocity_ = v;
        return;
    }
    // Writing zero to a sleeping body every step must not keep it awake.
    if (!body_->isActive() && v == Vec3(0)) return;
    body_->setLinearVelocity(ToBt(v));
    body_->activate();
}

Vec3 Rigidbody::angularVelocity() const {
    if (!simulated_ || isKinematic_) return angularVelocity_;
    return FromBt(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!math::IsFinite(w)) {
        Refuse("a non-finite angular velocity");
        return;
    }
    if (!simulated_ || isKinematic_) {
        angularVelocity_ = w;
        return;
    }
    if (!body_->isActive() && w == Vec3(0)) return;
    // The angular factor strips spin about frozen axes, which a direct write would otherwise bring
    // back.
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    body_->activate();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!math::IsFinite(force)) {
        Refuse("a non-finite force");
        return;
    }
    if (isKinematic_) return;  // nothing pushes a kinematic body
    const float dt = Time::kFixedDeltaTime;
    // Each mode is turned into a velocity change and summed, so several calls before a step
    // combine. With mass 2 and dt 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5. The
    // mass is the one at the time of the call; a later SetMass does not rescale what is already
    // pending.
    switch (mode) {
        case ForceMode::Force:
            pendingVelocityChange_ += force * (dt / mass_);
            break;
        case ForceMode::Acceleration:
            pendingVelocityChange_ += force * dt;
            break;
        case ForceMode::Impulse:
            pendingVelocityChange_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::MovePosition(Vec3 position) {
    if (!math::IsFinite(position)) {
        Refuse("a non-finite position");
        return;
    }
    transform().SetPosition(position);
}

bool Rigidbody::IsSleeping() const {
    return simulated_ && !body_->isActive();
}

void Rigidbody::WakeUp() {
    // Passing true forces activation, which Bullet otherwise skips for static and kinematic
    // bodies.
    if (simulated_) body_->activate(true);
}

}  // namespace ks
