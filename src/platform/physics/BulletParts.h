// The Bullet objects behind one physics world, and the flags our layer keeps on each Bullet
// collision object (user index: what it is; user index 2: its layers; user index 3: the layers
// those touch).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/CapsuleBoxAlgorithm.h"

namespace ks {

namespace bodyflags {
constexpr int kBody = 1;        // a Rigidbody's Bullet body; the user pointer is the Rigidbody
constexpr int kStandalone = 2;  // a collider's own object; the user pointer is the Collider
constexpr int kDynamic = 4;
constexpr int kKinematic = 8;
constexpr int kStatic = 16;
constexpr int kTrigger = 32;
constexpr int kMoving = 64;    // dynamic, kinematic, or a trigger riding on a body
constexpr int kNoShape = 128;  // a body without solid colliders: it falls but touches nothing
}  // namespace bodyflags

// Which Bullet pairs may exist at all; layers are checked per step in the near callback so
// that a layer switch needs no re-insertion.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's islands join every two bodies whose bounds overlap, so a standing crowd is one island
// that a single runner keeps awake. This world joins only bodies that touch, so the still part of
// a crowd falls asleep around its runners.
class TouchIslandWorld final : public btDiscreteDynamicsWorld {
  public:
    TouchIslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                     btConstraintSolver* solver, btCollisionConfiguration* config);
};

struct BulletParts {
    BulletParts();
    ~BulletParts();
    // Capsule-box pairs that begin touching from now on use CapsuleBoxAlgorithm (on) or
    // Bullet's general convex test (off, the default).
    void UseDirectCapsuleBox(bool on);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    btConvexConvexAlgorithm::CreateFunc* general = nullptr;       // owned by config
    std::unique_ptr<CapsuleBoxAlgorithm::CreateFunc> capsuleBox;  // outlives the dispatcher
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<TouchIslandWorld> world;
    PairFilter filter;
};

}  // namespace ks
