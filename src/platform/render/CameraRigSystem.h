// CameraRigSystem: knows the enabled cameras and camera rigs, and after LateUpdate poses the
// main camera from the live rig (the highest priority, latest enabled on ties).
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace ks {

class Camera;
class VirtualCamera;

class CameraRigSystem : public WorldService {
  public:
    explicit CameraRigSystem(World&) {}

    [[nodiscard]] Camera* MainCamera() const;
    [[nodiscard]] VirtualCamera* LiveRig() const;

    void OnAfterLateUpdate(World& world) override;

    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(VirtualCamera* rig);
    void Unregister(VirtualCamera* rig);

  private:
    std::vector<Camera*> cameras_;  // enabled ones; they leave on OnDisable, before they die
    std::vector<VirtualCamera*> rigs_;
};

}  // namespace ks
