// CameraFollow: makes its object trail a target, covering a fixed share of the remaining
// distance to the target plus an offset every physics step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class CameraFollow : public ks::Component {
    KS_COMPONENT(CameraFollow, ks::Component)

  public:
    ks::Ref<ks::Transform> target;
    float smoothSpeed = 0.125f;
    ks::Vec3 offset{0};
    ks::Vec3 desiredPosition{0};
    ks::Vec3 smoothedPosition{0};

    void FixedUpdate() override;
};
