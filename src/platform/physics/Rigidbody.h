// Rigidbody: puts its object under the physics simulation. Dynamic bodies fall and are pushed;
// kinematic bodies follow their transform (set by code or by a tween) and push others. The
// shapes are the colliders on the object and below it that have no nearer body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace ks {

class Collider;
class PhysicsWorld;

// How AddForce changes the velocity: a force acts over one physics step (F * dt / m), an
// acceleration likewise without the mass, an impulse at once (J / m), a velocity change as is.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints: axes of world motion the body may not use.
enum RigidbodyConstraints : int {
    kConstraintNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody final : public Component {
    KS_COMPONENT(Rigidbody, Component)

  public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);  // copies the designer values, not the simulation state
    ~Rigidbody() override;

    // ---- designer values (each refuses non-finite or out-of-range input with a warning) ----
    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float mass);  // > 0
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float drag);  // >= 0; velocity shrinks by 1 / (1 + drag * dt) per step
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    [[nodiscard]] int constraints() const { return constraints_; }
    void SetConstraints(int constraints);
    [[nodiscard]] bool freezeRotation() const;
    void SetFreezeRotation(bool freeze);

    // ---- motion ---------------------------------------------------------------------------
    [[nodiscard]] Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    [[nodiscard]] Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 velocity);
    // Takes effect in the next physics step.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Moves the object; the next step carries the body there (a kinematic body sweeps, pushing).
    void MovePosition(Vec3 position);
    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();
    [[nodiscard]] bool simulated() const { return simulated_; }
    // The colliders whose shapes make up this body, solid ones only.
    [[nodiscard]] const std::vector<Collider*>& colliders() const { return colliders_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    void ApplyMotionSettings();
    void ApplyDamping();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = kConstraintNone;
    // Velocities wait here while the body is out of the simulation.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};

    // Simulation state, owned by the physics world while simulated_.
    bool simulated_ = false;
    bool rejected_ = false;  // a second body on one object takes no part
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    std::vector<Collider*> colliders_;
    // The Bullet body sits at the object's pose times this offset (a lone collider's centre).
    Vec3 offsetPosition_{0};
    Quat offsetRotation_{1, 0, 0, 0};
    Vec3 pendingVelocityChange_{0};
    Vec3 preStepVelocity_{0};  // recorded before the solver, for impact speeds
    Vec3 preStepAngular_{0};
    Vec3 preStepCenter_{0};
    Vec3 lastKinematicPosition_{0};
    uint64_t poseVersion_ = 0;  // sum of the transform chain's versions after the last write
    int listIndex_ = -1;
};

}  // namespace ks

#include "platform/core/ReflectionDecl.h"
KS_ENUM_NAMES(ks::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
