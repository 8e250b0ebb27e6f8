// The light mode's camera pose: set on the game manager's camera each time the mode is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class OneTwoThreeController : public ks::Component {
    KS_COMPONENT(OneTwoThreeController, ks::Component)

  public:
    ks::Vec3 followOffset{0};
    ks::Vec3 eulerAngle{0};
    float fieldOfView = 0;

    void OnEnable() override;
};
