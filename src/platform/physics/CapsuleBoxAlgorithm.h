// CapsuleBoxAlgorithm: the contact of a capsule with a box, the pair a crowd standing on the
// ground makes most. Bullet meets it with its general convex test (an iterative closest-point
// search); here, whenever the capsule's nearest point is one end of its core resting over the
// inside of one face, the contact is worked out directly: the same point, normal and depth
// Bullet finds, handed to the same manifold. Every other pose (an end over an edge or a corner,
// a capsule lying along the face, an end inside the box) goes to Bullet's own test.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace ks {

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
  public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1,
                        const btConvexConvexAlgorithm::CreateFunc& general);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Makes the algorithm for capsule-box pairs in either order; `general` is the dispatcher's
    // convex-convex maker, whose settings the fallback uses.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& general)
            : general(general) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override;
        const btConvexConvexAlgorithm::CreateFunc& general;
    };

    // The face contact, when the pose has one: the point on body1 and the normal pointing from
    // body1 to body0 (world space), and the signed distance. False: Bullet's test decides.
    static bool FaceContact(const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, btVector3& pointOnB,
                            btVector3& normalOnB, btScalar& distance);

  private:
    bool ownManifold_;
    btPersistentManifold* manifold_;
    btConvexConvexAlgorithm general_;  // shares manifold_; answers every other pose
};

}  // namespace ks
