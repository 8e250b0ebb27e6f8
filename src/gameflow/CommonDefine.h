// An empty marker component kept in the scene.
#pragma once

#include "platform/core/Component.h"

class CommonDefine : public ks::Component {
    KS_COMPONENT(CommonDefine, ks::Component)

  public:
    void Awake() override {}
};
