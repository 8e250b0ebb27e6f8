// VirtualCamera: the camera rig the game poses. Each frame, after LateUpdate, the main camera
// takes the live rig's pose: position = the tracked point + followOffset (world space), rotation
// = the rig object's world rotation, field of view = the rig's lens. The tracked point is the
// follow target's position, taken on each axis by the share `followAxes` gives it and eased in
// over `followDamping` seconds (0: locked on); without a target it is the rig's own position.
// A shake and a punch (a push along the view) can be laid over the pose for a moment.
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
    float fieldOfView = 60;   // the lens, vertical degrees
    int priority = 10;        // among enabled rigs the highest drives the camera
    Vec3 followAxes{1};       // 1 follows the target along that axis, 0 stays put
    float followDamping = 0;  // seconds; the gap closes by about two thirds in this time

    // A shake of `amplitude` world units dying away over `seconds` (real time).
    void Shake(float amplitude, float seconds);
    // A push `distance` units along the view, out and back over `seconds` (real time).
    void Punch(float distance, float seconds);
    // Moves the tracked point and the shake on by `realSeconds`; the rig system calls it for the
    // live rig each frame before posing the camera.
    void Step(float realSeconds);

    [[nodiscard]] Vec3 CameraPosition() const;
    [[nodiscard]] Quat CameraRotation() const;
    // Poses `camera` now.
    void Apply(Camera& camera) const;
    // The rig object's world Euler angles, as the game sets them.
    [[nodiscard]] Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 euler);

    void OnEnable() override;
    void OnDisable() override;

  private:
    [[nodiscard]] Vec3 Target() const;

    Vec3 tracked_{0};
    bool tracking_ = false;  // false: the next step starts at the target
    float shakeAmplitude_ = 0, shakeSeconds_ = 0, shakeAge_ = 0;
    float punchDistance_ = 0, punchSeconds_ = 0, punchAge_ = 0;
};

}  // namespace ks
