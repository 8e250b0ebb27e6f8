// UpdateHpBar: turns a world-space label or bar to face the camera every frame, about the
// axes the designer keeps, and holds it at its starting local place, pushed along its own
// forward axis by `offsetToCamera` (negative: nearer the camera).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Camera;
}

class UpdateHpBar : public ks::Component {
    KS_COMPONENT(UpdateHpBar, ks::Component)

  public:
    bool billboardX = true;
    bool billboardY = true;
    bool billboardZ = true;
    float offsetToCamera = 0;
    ks::Vec3 localStartPos{0};
    ks::Ref<ks::Camera> mainCam;

    void Start() override;
    void Update() override;
};
