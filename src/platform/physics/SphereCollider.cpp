/*
 * Supplies a Bullet sphere from a checked radius, and reports each accepted change through
 * ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(SphereCollider) {
    t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("SphereCollider: refused a negative or non-finite radius");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

// A sphere can't stretch, so the largest absolute axis scale applies to all: radius 0.5 at scale
// (-2, 1, 0.5) gives 1.
std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    return std::make_unique<btSphereShape>(radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace ks
