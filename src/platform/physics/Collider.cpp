/*
 * Keeps the settings colliders share and passes changes to the PhysicsWorld service: enabling adds
 * the collider, disabling removes it, and an accepted edit rebuilds it while simulated.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ks {

KS_REFLECT(Collider) {
    t.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .Property("center", &Collider::center, &Collider::SetCenter)
        .Property("simulated", &Collider::simulated);
    t.Method("attachedRigidbody", &Collider::attachedRigidbody);
}

// The simulation fields keep their header defaults, so a copy starts unsimulated, with no body,
// shape or Bullet object.
Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}

Collider::Collider() = default;
// Defined here, where Bullet's types are complete, because the unique_ptr members must be able to
// delete them.
Collider::~Collider() = default;

void Collider::OnEnable() {
    world().Service<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (simulated_) world().Service<PhysicsWorld>().RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    if (!math::IsFinite(center)) {
        Log::Warning("Collider: refused a non-finite center");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Outside the simulation the new value is only stored.
    if (simulated_) world().Service<PhysicsWorld>().RebuildCollider(*this);
}

}  // namespace ks
