// A camera pose the level designer fills in inside a mode: where the rig sits, how it turns,
// how wide it sees and how long a timed move to it lasts.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/ReflectionDecl.h"

struct CameraTransform {
    KS_RECORD(CameraTransform)

  public:
    ks::Vec3 followOffset{0};
    ks::Vec3 eulerAngle{0};
    float fov = 0;
    float duration = 0;
};
