// CapsuleBoxAlgorithm: the face contact worked out in the box's own frame, and the manifold kept
// exactly as Bullet's convex-convex algorithm keeps it, so the solver sees the same contacts.
#include "platform/physics/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>
#include <initializer_list>

namespace ks {

namespace {

// How much lower one end of the core must be than the other, as a share of the core's length,
// for that end alone to be the nearest point. A capsule lying (nearly) along the face touches
// along a stretch: Bullet's own test picks the point then.
constexpr btScalar kTiltShare = 0.01f;

bool Unscaled(const btCollisionShape& shape) {
    return shape.getLocalScaling() == btVector3(1, 1, 1);
}

}  // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1,
                                         const btConvexConvexAlgorithm::CreateFunc& general)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      // Bullet's algorithm makes its manifold at its first test, which follows its making at
      // once; made here, it can be shared with the fallback from the start.
      ownManifold_(ci.m_manifold == nullptr),
      manifold_(ownManifold_ ? ci.m_dispatcher1->getNewManifold(body0->getCollisionObject(),
                                                                body1->getCollisionObject())
                             : ci.m_manifold),
      general_(manifold_, ci, body0, body1, general.m_pdSolver, general.m_numPerturbationIterations,
               general.m_minimumPointsPerturbationThreshold) {}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (ownManifold_) m_dispatcher->releaseManifold(manifold_);
}

bool CapsuleBoxAlgorithm::FaceContact(const btCollisionObjectWrapper* body0,
                                      const btCollisionObjectWrapper* body1, btVector3& pointOnB,
                                      btVector3& normalOnB, btScalar& distance) {
    const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleWrap = capsuleFirst ? body0 : body1;
    const btCollisionObjectWrapper* boxWrap = capsuleFirst ? body1 : body0;
    const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto& box = *static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    if (capsule.getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
        box.getShapeType() != BOX_SHAPE_PROXYTYPE || !Unscaled(capsule) || !Unscaled(box))
        return false;

    // The capsule's core (a segment, its radius all margin) in the box's frame.
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btTransform& capsulePose = capsuleWrap->getWorldTransform();
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 ends[2] = {boxPose.invXform(capsulePose(axis)),
                               boxPose.invXform(capsulePose(-axis))};
    const btScalar radius = capsule.getRadius();
    // Bullet's box is its core rounded by the margin: flat only inside the margin of each edge.
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btScalar margin = box.getMargin();
    const btScalar coreLength = 2 * capsule.getHalfHeight();
    for (int i = 0; i < 3; ++i) {
        for (const btScalar side : {btScalar(1), btScalar(-1)}) {
            const btScalar h0 = side * ends[0][i];
            const btScalar h1 = side * ends[1][i];
            if (std::fabs(h0 - h1) <= kTiltShare * coreLength) continue;
            const btVector3& low = h0 < h1 ? ends[0] : ends[1];
            const btScalar height = side * low[i];
            if (!(height > half[i])) continue;  // the end is not outside this face
            const int j = (i + 1) % 3;
            const int k = (i + 2) % 3;
            if (std::fabs(low[j]) > half[j] - margin || std::fabs(low[k]) > half[k] - margin)
                continue;  // over an edge's rounding or beyond the face
            btVector3 faceNormal(0, 0, 0);
            faceNormal[i] = side;
            btVector3 onFace = low;
            onFace[i] = side * half[i];
            const btVector3 worldNormal = boxPose.getBasis() * faceNormal;
            const btVector3 worldOnFace = boxPose(onFace);
            distance = height - half[i] - radius;
            if (capsuleFirst) {
                // body1 is the box: the point on its face, the normal out of it.
                pointOnB = worldOnFace;
                normalOnB = worldNormal;
            } else {
                // body1 is the capsule: the point on its surface, the normal towards the box.
                pointOnB = boxPose(low) - worldNormal * radius;
                normalOnB = -worldNormal;
            }
            return true;
        }
    }
    return false;
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    btVector3 point;
    btVector3 normal;
    btScalar distance = 0;
    if (!FaceContact(body0, body1, point, normal, distance)) {
        // The general test shares the manifold without owning it: the refresh it would do for
        // a manifold of its own is done below.
        general_.processCollision(body0, body1, info, result);
    } else {
        result->setPersistentManifold(manifold_);
        // The manifold turns away points beyond its breaking distance, as for Bullet's own test.
        result->addContactPoint(normal, point, distance);
    }
    if (ownManifold_) {
        result->setPersistentManifold(manifold_);
        result->refreshContactPoints();
    }
}

btScalar CapsuleBoxAlgorithm::calculateTimeOfImpact(btCollisionObject* body0,
                                                    btCollisionObject* body1,
                                                    const btDispatcherInfo& info,
                                                    btManifoldResult* result) {
    return general_.calculateTimeOfImpact(body0, body1, info, result);
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (ownManifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci, body0, body1, general);
}

}  // namespace ks
