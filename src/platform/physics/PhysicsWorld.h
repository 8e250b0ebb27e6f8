// PhysicsWorld: the scene's rigid-body simulation over Bullet, one per world. The frame loop
// steps it once per fixed step, after FixedUpdate; one step reads like this:
//   1. sync: layers, transforms moved by game code (teleports, kinematic targets, moved
//      statics and triggers), pending forces; record every dynamic body's velocity
//   2. step Bullet once by the fixed step
//   3. write the new poses of awake dynamic bodies back to their transforms
//   4. gather the touching pairs from the world's manifolds and dispatch enter, stay and exit
//      callbacks, never from inside Bullet
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace ks {

class Collider;
class Rigidbody;
struct BulletParts;

class PhysicsWorld final : public WorldService {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void OnFixedStep(World& world, float dt) override;

    [[nodiscard]] Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);

    // The closest non-trigger collider on a layer of `layerMask` along the ray, up to
    // `maxDistance`. A zero or non-finite direction is refused with a warning.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit);

    // Grows whenever what a ray can meet may have changed: a step, a body or collider added,
    // removed or rebuilt. A RayFan gathered under one value is good while it holds.
    [[nodiscard]] uint64_t rayEpoch() const { return rayEpoch_; }

    // The layer matrix, set by content; changes apply from the next step.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    void SetLayerCollision(std::string_view layerA, std::string_view layerB, bool collide);
    [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const {
        return !matrix_.Collides(layerA, layerB);
    }
    [[nodiscard]] const LayerCollisionMatrix& layerMatrix() const { return matrix_; }

    // Tuning for crowds; the defaults suit many upright capsules on a floor.
    void SetSolverIterations(int iterations);
    // Seconds a body must rest before it sleeps (Bullet's own is 2): a crowd standing through
    // a red light goes to sleep soon after it stops.
    void SetSleepDelay(float seconds);
    [[nodiscard]] float sleepDelay() const { return sleepDelay_; }
    // Capsules on boxes (a crowd on its ground, against its walls) get their contact worked out
    // directly where one face settles it, at about half the cost of the general convex test.
    // The contacts agree with the general test's to its own precision, not to the last bit, so a
    // seeded run takes another course once it is on. Applies to pairs that begin touching after.
    void SetDirectCapsuleBoxContacts(bool on);
    [[nodiscard]] bool directCapsuleBoxContacts() const { return directCapsuleBox_; }
    [[nodiscard]] int bodyCount() const { return static_cast<int>(bodies_.size()); }
    // For code that needs Bullet itself (joints of a ragdoll rig).
    btDiscreteDynamicsWorld& bulletWorld();
    // The Bullet body of a simulated Rigidbody, for joints between bodies; null otherwise. It
    // stays the same object for the Rigidbody's life, in and out of the simulation.
    static btRigidBody* BulletBodyOf(Rigidbody& body);

    // ---- called by the components ----------------------------------------------------------
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RebuildBody(Rigidbody& body);  // its colliders or its kind changed
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);  // its shape or trigger flag changed
    // The collider struck at a Bullet object, given the compound child index when there is one.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);

  private:
    void SyncBeforeStep(float dt);
    void SyncBody(Rigidbody& body, float dt);
    void SyncCollider(Collider& collider);
    void WriteBack(float dt);
    void GatherContacts();
    void AttachCollider(Collider& collider, Rigidbody* body, bool rebuild = true);
    void DetachStandalone(Collider& collider);
    void BuildBodyShape(Rigidbody& body);
    void InsertBody(Rigidbody& body);
    void ExtractBody(Rigidbody& body);
    void PlaceStandalone(Collider& collider);
    void RefreshObjectFlags(Collider& collider);
    void RefreshBodyFlags(Rigidbody& body);

    World& world_;
    std::unique_ptr<BulletParts> bt_;
    LayerCollisionMatrix matrix_;
    Vec3 gravity_{0, -9.81f, 0};
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> standalone_;  // static solids and triggers: their own Bullet objects
    ContactTracker contacts_;
    uint32_t nextColliderId_ = 1;
    float lastDt_ = Time::kFixedDeltaTime;
    float sleepDelay_ = 0.5f;
    uint64_t rayEpoch_ = 0;
    bool directCapsuleBox_ = false;

    friend class RayFan;
};

}  // namespace ks
