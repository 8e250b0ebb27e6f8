// Collider: the base of the shapes that take part in physics. A collider belongs to the body on
// its own object, else to the nearest body above it (their shapes move together), else it is
// static. A trigger collider reports overlaps instead of pushing back.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace ks {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
    KS_COMPONENT(Collider, Component)

  public:
    Collider();
    Collider(const Collider& other);  // copies the designer values, not the simulation state
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    [[nodiscard]] Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    // The body this collider moves with while it is simulated; null for a static collider.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return body_; }
    // Taking part in the simulation (enabled, on an active object).
    [[nodiscard]] bool simulated() const { return simulated_; }
    // The object's layer as the last physics step saw it; layer switches apply per step.
    [[nodiscard]] int simulatedLayer() const { return appliedLayer_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape in Bullet's terms at the given world scale, centred on its own origin.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
    // Subclasses call this when a size changes, so the simulation picks up the new shape.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;

    Vec3 center_{0};
    bool isTrigger_ = false;

    // Simulation state, owned by the physics world while simulated_.
    bool simulated_ = false;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own Bullet object: static solids and triggers
    uint32_t physicsId_ = 0;                     // names this collider in contact pairs
    int appliedLayer_ = 0;                       // the object's layer the simulation last saw
    uint64_t poseVersion_ = 0;                   // sum of the transform chain's versions
    int listIndex_ = -1;                         // slot in the world's list of standalone colliders
};

}  // namespace ks
