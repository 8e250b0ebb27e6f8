/*
 * Keeps a box's edge lengths finite and non-negative, and turns them, with a given scale, into a
 * Bullet box shape.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"

namespace ks {

KS_REFLECT(BoxCollider) {
    t.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

void BoxCollider::SetSize(Vec3 size) {
    // NaN would pass the sign tests, hence the finiteness check; zero is accepted.
    if (!math::IsFinite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        Log::Warning("BoxCollider: refused a negative or non-finite size");
        return;
    }
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
    // Bullet takes half extents, and abs keeps mirrored axes positive: size 2 at scale -3 gives 3.
    return std::make_unique<btBoxShape>(bullet::ToBt(size_ * glm::abs(scale) * 0.5f));
}

}  // namespace ks
