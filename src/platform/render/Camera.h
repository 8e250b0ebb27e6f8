// Camera: the view the scene is drawn from, looking along its object's +z. Its aspect follows
// the screen; Camera::Main finds the enabled camera tagged "MainCamera".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class Camera : public Component {
    KS_COMPONENT(Camera, Component)

  public:
    Camera() = default;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The first enabled camera, in order of enabling, whose object is tagged "MainCamera".
    static Camera* Main(World& world);

    // Screen width over height.
    [[nodiscard]] float aspect() const;
    [[nodiscard]] Mat4 viewMatrix() const;
    [[nodiscard]] Mat4 projectionMatrix() const;  // left-handed, depth 0..1
    // Screen pixels (origin top-left, y down) and, in z, the distance in front of the camera
    // (negative behind it).
    [[nodiscard]] Vec3 WorldToScreenPoint(const Vec3& world) const;
    // A ray from the camera through a screen point; `direction` has unit length.
    void ScreenPointToRay(Vec2 screenPixels, Vec3& origin, Vec3& direction) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
