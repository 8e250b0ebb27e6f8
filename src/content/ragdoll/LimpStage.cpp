#include "content/ragdoll/LimpStage.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/time/FrameLoop.h"

namespace {
// The floor under a fallen body: wide enough for any way it lands, its top at the feet.
constexpr ks::Vec3 kFloor{6, 1, 6};
}  // namespace

LimpStage::LimpStage(ks::World& /*game*/) : stage_(std::make_unique<ks::World>()) {}

LimpStage::~LimpStage() = default;

ks::RagdollRig* LimpStage::Fall(const ks::Vec3& position, const ks::Quat& rotation,
                                const ks::Vec3& knock, int limit) {
    if (rigs_ >= limit) return nullptr;
    ks::GameObject* holder = stage_->CreateObject("Fallen");
    ks::GameObject* floor = stage_->CreateObject("Floor", holder);
    floor->transform().SetPosition(position - ks::Vec3(0, kFloor.y * 0.5f, 0));
    floor->AddComponent<ks::BoxCollider>()->SetSize(kFloor);
    ks::GameObject* body = stage_->CreateObject("Body", holder);
    body->transform().SetPositionAndRotation(position, rotation);
    auto* rig = body->AddComponent<ks::RagdollRig>();
    rig->Build();
    rig->Kill();
    rig->Push(ks::RagdollBone::Chest, knock);
    ++rigs_;
    return rig;
}

void LimpStage::Remove(ks::RagdollRig* rig) {
    if (!rig) return;
    ks::Transform* holder = rig->transform().parent();
    stage_->Destroy(holder ? &holder->gameObject() : &rig->gameObject());
    --rigs_;
}

void LimpStage::OnAfterLateUpdate(ks::World& game) {
    if (rigs_ > 0) ks::RunFrame(*stage_, game.time().deltaTime());
}

void LimpStage::OnSceneUnload(ks::World& /*game*/) {
    // The fallen go with the scene that made them.
    stage_ = std::make_unique<ks::World>();
    rigs_ = 0;
}
