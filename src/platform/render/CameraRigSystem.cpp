#include "platform/render/CameraRigSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"

namespace ks {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // A repeated registration changes nothing, and the item keeps its first place in the order.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

Camera* CameraRigSystem::MainCamera() const {
    // The tag is read now, not at registration, since it may change while enabled.
    for (Camera* c : cameras_)
        if (!c->IsDestroyed() && c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

VirtualCamera* CameraRigSystem::LiveRig() const {
    VirtualCamera* live = nullptr;
    // The >= lets a later rig win a tie: priorities 10, 20, 20 choose the third.
    for (VirtualCamera* r : rigs_)
        if (!r->IsDestroyed() && (!live || r->priority >= live->priority)) live = r;
    return live;
}

void CameraRigSystem::OnAfterLateUpdate(World& world) {
    Camera* camera = MainCamera();
    VirtualCamera* rig = LiveRig();
    if (!camera || !rig) return;
    // Real time: the camera keeps its own pace through a slow-motion beat or a pause.
    rig->Step(world.time().unscaledDeltaTime());
    rig->Apply(*camera);
}

void CameraRigSystem::Register(Camera* camera) {
    AddOnce(cameras_, camera);
}
void CameraRigSystem::Unregister(Camera* camera) {
    std::erase(cameras_, camera);
}
void CameraRigSystem::Register(VirtualCamera* rig) {
    AddOnce(rigs_, rig);
}
void CameraRigSystem::Unregister(VirtualCamera* rig) {
    std::erase(rigs_, rig);
}

}  // namespace ks
