#include "look/RaceCameraFollow.h"

#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/render/VirtualCamera.h"

// Taken up in LateUpdate rather than OnEnable: the mode is shown before the game manager has
// set its camera view, and the player may be placed after it.
void RaceCameraFollow::LateUpdate() {
    if (rig_.get()) return;
    GameManager* gm = GameManager::Instance.get();
    PlayerBase* player = PlayerBase::Instance.get();
    ks::VirtualCamera* rig = gm ? gm->cmCam.get() : nullptr;
    if (!rig || !player) return;
    rig->follow = &player->transform();
    rig->followAxes = followAxes;
    rig->followDamping = followDamping;
    rig_ = rig;
}

void RaceCameraFollow::OnDisable() {
    ks::VirtualCamera* rig = rig_.get();
    rig_ = nullptr;
    if (!rig) return;
    rig->follow = nullptr;
    rig->followAxes = ks::Vec3(1);
    rig->followDamping = 0;
}

KS_REFLECT(RaceCameraFollow) {
    t.Field("followAxes", &RaceCameraFollow::followAxes);
    t.Field("followDamping", &RaceCameraFollow::followDamping);
}
