// VirtualCamera: the camera rig the game poses. Each frame, after LateUpdate, the main camera
// takes the live rig's pose: position = follow target position + followOffset (world space;
// without a target, the rig's own position + offset), rotation = the rig object's world
// rotation, field of view = the rig's lens.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {

class Camera;

class VirtualCamera : public Component {
    KS_COMPONENT(VirtualCamera, Component)

  public:
    VirtualCamera() = default;

    Ref<Transform> follow;
    Vec3 followOffset{0, 0, -10};
    float fieldOfView = 60;  // the lens, vertical degrees
    int priority = 10;       // among enabled rigs the highest drives the camera

    [[nodiscard]] Vec3 CameraPosition() const;
    [[nodiscard]] Quat CameraRotation() const;
    // Poses `camera` now.
    void Apply(Camera& camera) const;
    // The rig object's world Euler angles, as the game sets them.
    [[nodiscard]] Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 euler);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
