// The light mode's autopilot: the lamps decide run or stand; a short ray ahead steers around
// blocks and fallen contestants. Switched by the season autopilot.
#include "autoplay/LightAutopilot.h"

#include <algorithm>
#include <string>

#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "modes/light/AdminController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "shared/ModeName.h"

void LightAutopilot::OnDisable() {
    if (on) Release();
}

void LightAutopilot::SetOn(bool value) {
    if (on == value) return;
    on = value;
    running = false;
    laneKnown_ = false;  // taken when the race starts: the crowd may not be laid out yet
    holding_ = false;
    if (auto* input = world().FindService<ks::Input>()) input->SetJoystickOverride(false, {});
}

bool LightAutopilot::GreenFromPair(size_t first) const {
    const AdminController* admin = adminController.get();
    if (!admin) return false;
    const ks::Color green{0, 1, 0, 1};
    for (const auto* row : {&admin->leftLights, &admin->rightLights}) {
        if (row->size() < 3) return false;
        for (size_t i = first; i < 3; ++i) {
            ks::MeshRenderer* lamp = (*row)[i].get();
            if (!lamp || lamp->material().color != green) return false;
        }
    }
    return true;
}

void LightAutopilot::Hold(float x, float y) {
    holding_ = true;
    world().Service<ks::Input>().SetJoystickOverride(true, ks::Vec2(x, y));
}

void LightAutopilot::Release() {
    world().Service<ks::Input>().SetJoystickOverride(false, {});
}

bool LightAutopilot::LightModeUnderWay() const {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->modeIndex == static_cast<int>(ModeName::Light) && gm->currentModeObj &&
           gm->currentModeObj->activeInHierarchy();
}

void LightAutopilot::Update() {
    if (!on) return;
    if (!LightModeUnderWay()) {
        // The stick is the player's again in the other modes.
        if (holding_) Release();
        holding_ = false;
        return;
    }
    PlayerBase* player = PlayerBase::Instance.get();
    if (!player || player->isDeath || player->isTempDeath || player->isWin || !player->isCanMove) {
        if (running) ks::Log::Info("Autopilot: standing by");
        running = false;
        Hold(0, 0);
        return;
    }
    if (!laneKnown_) {
        laneX = useRunLane ? runLaneX : player->transform().position().x;
        laneKnown_ = true;
    }
    // The lamps go red pair by pair, the top pair first, and the last pair just before the doll
    // turns: running on while two pairs are green still leaves a third of the cycle to stand.
    const bool go = GreenFromPair(1);
    if (go != running) ks::Log::Info(go ? "Autopilot: green, running" : "Autopilot: red, standing");
    running = go;
    if (!go) {
        Hold(0, 0);
        return;
    }
    // Steer around whatever stands straight ahead, towards the side with more room.
    const ks::Vec3 pos = player->transform().position();
    float x = std::clamp(laneX - pos.x, -0.8f, 0.8f);
    ks::RaycastHit hit;
    auto& physics = world().Service<ks::PhysicsWorld>();
    if (physics.Raycast(pos + ks::Vec3(0, 0.9f, 0.35f), ks::Vec3(0, 0, 1), lookAhead, avoidMask,
                        hit)) {
        const float side = hit.point.x > pos.x ? -1.0f : 1.0f;
        x = side * 0.8f;
    }
    Hold(x, 1.0f);
}

KS_REFLECT(LightAutopilot) {
    t.Property("on", &LightAutopilot::IsOn, &LightAutopilot::SetOn);
    t.Field("adminController", &LightAutopilot::adminController);
    t.Field("lookAhead", &LightAutopilot::lookAhead);
    t.Field("avoidMask", &LightAutopilot::avoidMask);
    t.ReadOnly("running", &LightAutopilot::running);
    t.Field("laneX", &LightAutopilot::laneX);
    t.Field("useRunLane", &LightAutopilot::useRunLane);
    t.Field("runLaneX", &LightAutopilot::runLaneX);
}
