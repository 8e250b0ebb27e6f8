/*
 * Start records the local rest position and the main camera; Update rebuilds the rotation and then
 * the position from them each frame.
 */
#include "presentation/UpdateHpBar.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

void UpdateHpBar::Start() {
    localStartPos = transform().localPosition();
    mainCam = ks::Camera::Main(world());
}

void UpdateHpBar::Update() {
    const ks::Camera* cam = mainCam.get();
    if (!cam) return;  // the label needs a main camera in the scene
    const ks::Transform& view = cam->transform();
    ks::Transform& t = transform();
    // Faces along the camera's view direction, not toward its position, so labels at the screen's
    // edge stay parallel to the view plane.
    t.LookAt(t.position() + view.forward(), view.up());
    if (!billboardX || !billboardY || !billboardZ) {
        const ks::Vec3 e = t.eulerAngles();
        t.SetEulerAngles(
            ks::Vec3(billboardX ? e.x : 0, billboardY ? e.y : 0, billboardZ ? e.z : 0));
    }
    // Returning to the rest position first keeps the offset from adding up over frames; forward()
    // needs the final rotation.
    t.SetLocalPosition(localStartPos);
    t.SetPosition(t.position() + t.forward() * offsetToCamera);
}

KS_REFLECT(UpdateHpBar) {
    using U = UpdateHpBar;
    t.Field("billboardX", &U::billboardX);
    t.Field("billboardY", &U::billboardY);
    t.Field("billboardZ", &U::billboardZ);
    t.Field("offsetToCamera", &U::offsetToCamera);
    t.Field("localStartPos", &U::localStartPos);
    t.Field("mainCam", &U::mainCam);
}
