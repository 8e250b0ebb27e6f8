// SphereCollider: a sphere of `radius` around `center`, scaled by the object's largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace ks {

class SphereCollider final : public Collider {
    KS_COMPONENT(SphereCollider, Collider)

  public:
    [[nodiscard]] float radius() const { return radius_; }
    // Negative or non-finite radii are refused with a warning.
    void SetRadius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace ks
