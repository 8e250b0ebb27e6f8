// BoxCollider: an axis-aligned box in its object's space, `size` edge lengths around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace ks {

class BoxCollider final : public Collider {
    KS_COMPONENT(BoxCollider, Collider)

  public:
    [[nodiscard]] Vec3 size() const { return size_; }
    // Negative or non-finite sizes are refused with a warning.
    void SetSize(Vec3 size);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

  private:
    Vec3 size_{1};
};

}  // namespace ks
