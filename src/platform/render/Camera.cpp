/*
 * Maps between world space and screen pixels from the object's pose, the vertical field of view
 * and the screen size that Input reports. WorldToScreenPoint and ScreenPointToRay are the same
 * mapping run in opposite directions, so a change to one needs its mirror in the other. Enabling
 * and disabling keep the camera listed in CameraRigSystem, which Main searches.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/CameraRigSystem.h"

namespace ks {

KS_REFLECT(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Property("aspect", &Camera::aspect);
    t.Method("WorldToScreenPoint", &Camera::WorldToScreenPoint);
}

Camera* Camera::Main(World& world) {
    return world.Service<CameraRigSystem>().MainCamera();
}

float Camera::aspect() const {
    const Input& input = world().Service<Input>();
    return static_cast<float>(input.screenWidth()) / static_cast<float>(input.screenHeight());
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the object's scale doesn't stretch the view.
    const Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_ZO(fieldOfView * kDegToRad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 view = Vec3(viewMatrix() * glm::vec4(world, 1));
    const Input& input = this->world().Service<Input>();
    const float w = static_cast<float>(input.screenWidth());
    const float h = static_cast<float>(input.screenHeight());
    const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    // A point in the camera's plane has no projection; put it at the screen's centre.
    if (std::abs(view.z) < 1e-6f || tanHalf <= 0) return {w * 0.5f, h * 0.5f, view.z};
    // Dividing by the half-width at that depth gives -1..1 across the view. With a 60 degree view
    // tanHalf is about 0.577, so at depth 10 the top edge lies 5.77 up. Behind the camera the
    // negative depth mirrors the point, so check z before using x and y.
    const float x = view.x / (view.z * tanHalf * aspect());
    const float y = view.y / (view.z * tanHalf);
    return {(x + 1) * 0.5f * w, (1 - y) * 0.5f * h, view.z};
}

void Camera::ScreenPointToRay(Vec2 screenPixels, Vec3& origin, Vec3& direction) const {
    const Input& input = world().Service<Input>();
    const float x = screenPixels.x / static_cast<float>(input.screenWidth()) * 2 - 1;
    // Pixel rows grow downwards, so row 0 becomes +1 and the bottom edge -1.
    const float y = 1 - screenPixels.y / static_cast<float>(input.screenHeight()) * 2;
    const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    // The point is taken on the plane one unit ahead, where the view's half-height is tanHalf.
    const Vec3 local = glm::normalize(Vec3(x * tanHalf * aspect(), y * tanHalf, 1));
    origin = transform().position();
    direction = transform().rotation() * local;
}

void Camera::OnEnable() {
    world().Service<CameraRigSystem>().Register(this);
}
// The system keeps plain pointers, so a camera has to leave the list before it is destroyed.
void Camera::OnDisable() {
    world().Service<CameraRigSystem>().Unregister(this);
}

}  // namespace ks
