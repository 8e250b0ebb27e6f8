/*
 * Holds a capsule's sizes and turns them into a Bullet shape; an accepted setter call ends in
 * ShapeChanged, so a simulated collider is rebuilt with the new size.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(CapsuleCollider) {
    t.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float radius) {
    // NaN compares false with 0, so the finite test has to catch it; on refusal the old radius
    // stays.
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("CapsuleCollider: refused a negative or non-finite radius");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height) || height < 0) {
        Log::Warning("CapsuleCollider: refused a negative or non-finite height");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider: direction must be 0 (x), 1 (y) or 2 (z)");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
    // Mirroring gives a negative scale; only its magnitude may size the shape.
    const Vec3 s = glm::abs(scale);
    const auto along = static_cast<glm::length_t>(direction_);
    // A Bullet capsule's section is round, so the larger cross-axis scale wins: direction 1, scale
    // (1, 2, 3) and radius 0.5 give r = 1.5.
    float across = 0;
    for (glm::length_t i = 0; i < 3; ++i)
        if (i != along) across = std::max(across, s[i]);
    const float r = radius_ * across;
    // Height counts the caps; a capsule shorter than its width is a sphere.
    const float straight = std::max(0.0f, height_ * s[along] - 2 * r);
    // Bullet takes the length between the cap centres: at that same scale, height 2 leaves 4 - 3 =
    // 1.
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}

}  // namespace ks
