#include "platform/render/VirtualCamera.h"

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRigSystem.h"

namespace ks {

KS_REFLECT(VirtualCamera) {
    t.Field("follow", &VirtualCamera::follow);
    t.Field("followOffset", &VirtualCamera::followOffset);
    t.Field("fieldOfView", &VirtualCamera::fieldOfView);
    t.Field("priority", &VirtualCamera::priority);
    t.Property("eulerAngles", &VirtualCamera::eulerAngles, &VirtualCamera::SetEulerAngles);
    t.Property("CameraPosition", &VirtualCamera::CameraPosition);
}

Vec3 VirtualCamera::CameraPosition() const {
    const Transform* target = follow.get();
    return (target ? target->position() : transform().position()) + followOffset;
}

Quat VirtualCamera::CameraRotation() const {
    return transform().rotation();
}

void VirtualCamera::Apply(Camera& camera) const {
    camera.transform().SetPositionAndRotation(CameraPosition(), CameraRotation());
    camera.fieldOfView = fieldOfView;
}

Vec3 VirtualCamera::eulerAngles() const {
    return transform().eulerAngles();
}
void VirtualCamera::SetEulerAngles(Vec3 euler) {
    transform().SetEulerAngles(euler);
}

void VirtualCamera::OnEnable() {
    world().Service<CameraRigSystem>().Register(this);
}
void VirtualCamera::OnDisable() {
    world().Service<CameraRigSystem>().Unregister(this);
}

}  // namespace ks
