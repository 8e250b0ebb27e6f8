// RaceCameraFollow: while its mode is shown, the game's camera rig follows the player up the
// course (all of the way along it, part of the way across it, never up or down), easing in so a
// dash does not jerk the view. The mode's own camera view still sets the offset and the angle;
// leaving the mode hands the rig back still, as the other modes expect it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class VirtualCamera;
}

class RaceCameraFollow : public ks::Component {
    KS_COMPONENT(RaceCameraFollow, ks::Component)

  public:
    ks::Vec3 followAxes{0.5f, 0, 1};
    float followDamping = 0.35f;  // seconds

    void OnDisable() override;
    void LateUpdate() override;

  private:
    ks::Ref<ks::VirtualCamera> rig_;
};
