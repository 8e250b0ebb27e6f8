// MyRotate: spins its object about its own axes by `dir` x `speed` degrees every frame (a
// turn per frame, not per second: the game runs at 60 frames a second).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class MyRotate : public ks::Component {
    KS_COMPONENT(MyRotate, ks::Component)

  public:
    ks::Vec3 dir{0};
    float speed = 0;

    void Update() override;
};
