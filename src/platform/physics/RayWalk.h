// The closest-hit ray shared by PhysicsWorld::Raycast and RayFan: the filter by kind and layer,
// and the walk over broadphase leaves that answers capsules and boxes exactly and hands every
// other shape to Bullet. Internal to the physics folder.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace ks::raywalk {

// Whether a ray on `mask` looks at this object at all: solid, with a shape, on a layer it sees.
inline bool Sees(const btCollisionObject* o, uint32_t mask) {
    const int kind = o->getUserIndex();
    if (kind & (bodyflags::kTrigger | bodyflags::kNoShape)) return false;
    return (static_cast<uint32_t>(o->getUserIndex2()) & mask) != 0;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Sees(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
        // A body's children may sit on other layers than the ones the ray sees. The layer is the
        // one the last step applied, so a switch shows from the next step on.
        if (!c || !(Layers::Bit(c->simulatedLayer()) & mask)) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }

    // A hit found by the exact shape tests, filtered as Bullet's own hits are.
    void Offer(const btCollisionObject* object, float fraction, const btVector3& normal) {
        if (fraction >= m_closestHitFraction) return;
        Collider* c = PhysicsWorld::ColliderOf(object, -1);
        if (!c || !(Layers::Bit(c->simulatedLayer()) & mask)) return;
        collider = c;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        m_hitNormalWorld = normal;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, fraction);
    }

    uint32_t mask;
    Collider* collider = nullptr;
};

// Walks the broadphase along the ray as Bullet's world does, answering capsules and boxes
// exactly and cheaply and handing every other shape to Bullet.
struct RayWalk final : btBroadphaseRayCallback {
    explicit RayWalk(ClosestRay& ray) : ray(ray) {
        from.setIdentity();
        to.setIdentity();
        from.setOrigin(ray.m_rayFromWorld);
        to.setOrigin(ray.m_rayToWorld);
        btVector3 dir = ray.m_rayToWorld - ray.m_rayFromWorld;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(ray.m_rayToWorld - ray.m_rayFromWorld);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (ray.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!ray.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape& shape = *object->getCollisionShape();
        float fraction = 1;
        btVector3 normal;
        switch (rayshapes::Cast(shape, object->getWorldTransform(), ray.m_rayFromWorld,
                                ray.m_rayToWorld, fraction, normal)) {
            case rayshapes::Outcome::Hit:
                ray.Offer(object, fraction, normal);
                break;
            case rayshapes::Outcome::Miss:
                break;
            case rayshapes::Outcome::Unsupported:
                btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                                object->getWorldTransform(), ray);
                break;
        }
        return true;
    }

    ClosestRay& ray;
    btTransform from;
    btTransform to;
};

// The hit as the engine reports it, from a finished ray `reach` long.
inline bool Answer(const ClosestRay& ray, float reach, RaycastHit& hit) {
    if (!ray.hasHit() || !ray.collider) return false;
    hit.point = bullet::FromBt(ray.m_hitPointWorld);
    hit.normal = bullet::FromBt(ray.m_hitNormalWorld);
    hit.distance = ray.m_closestHitFraction * reach;
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &ray.collider->gameObject();
    return true;
}

}  // namespace ks::raywalk
