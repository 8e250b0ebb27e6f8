// CapsuleCollider: a capsule of total `height` (caps included) and `radius` around `center`,
// its long axis along local x, y or z (`direction` 0, 1, 2; y by default: an upright body).
#pragma once

#include "platform/physics/Collider.h"

namespace ks {

class CapsuleCollider final : public Collider {
    KS_COMPONENT(CapsuleCollider, Collider)

  public:
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float radius);  // negative or non-finite: refused with a warning
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float height);  // negative or non-finite: refused with a warning
    [[nodiscard]] int direction() const { return direction_; }
    void SetDirection(int axis);  // outside 0..2: refused with a warning

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ks
