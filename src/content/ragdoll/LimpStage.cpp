#include "content/ragdoll/LimpStage.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/time/FrameLoop.h"

namespace {
// The floor under a fallen body: wide enough for any way it lands, its top at the feet.
constexpr ks::Vec3 kFloor{6, 1, 6};
// Where waiting rigs lie, far below and beside anything a game builds.
constexpr float kParkX = 10000, kParkY = -10000;
}  // namespace

namespace {
// The rigs' layer on the stage: the game's layer for bodies that are only seen.
constexpr const char* kRigLayer = "CharacterRagdoll";
}  // namespace

LimpStage::LimpStage(ks::World& game) {
    OnSceneUnload(game);
}

LimpStage::~LimpStage() = default;

LimpStage::Slot* LimpStage::FreeSlot(int limit) {
    for (Slot& s : slots_)
        if (!s.inUse && s.rig.get()) return &s;
    if (static_cast<int>(slots_.size()) >= limit) return nullptr;
    // The first fall makes every rig the limit allows, so later falls make nothing.
    slots_.reserve(static_cast<size_t>(limit));
    while (static_cast<int>(slots_.size()) < limit) {
        // Waiting rigs lie dead on their floors far from any fall, each in a place of its own.
        const ks::Vec3 park(kParkX + kFloor.x * 2 * static_cast<float>(slots_.size()), kParkY, 0);
        Slot& s = slots_.emplace_back();
        ks::GameObject* holder = stage_->CreateObject("Fallen");
        ks::GameObject* floor = stage_->CreateObject("Floor", holder);
        floor->transform().SetPosition(park - ks::Vec3(0, kFloor.y * 0.5f, 0));
        floor->AddComponent<ks::BoxCollider>()->SetSize(kFloor);
        ks::GameObject* body = stage_->CreateObject("Body", holder);
        if (layer_ >= 0) body->SetLayer(layer_);
        body->transform().SetPosition(park);
        auto* rig = body->AddComponent<ks::RagdollRig>();
        rig->Build();
        rig->Kill();
        s.rig = rig;
        s.floor = floor;
    }
    for (Slot& s : slots_)
        if (!s.inUse && s.rig.get()) return &s;
    return nullptr;
}

ks::RagdollRig* LimpStage::Fall(const ks::Vec3& position, const ks::Quat& rotation,
                                const ks::Vec3& knock, int limit) {
    if (inUse_ >= limit) return nullptr;
    Slot* s = FreeSlot(limit);
    if (!s) return nullptr;
    ks::RagdollRig* rig = s->rig.get();
    s->floor->transform().SetPosition(position - ks::Vec3(0, kFloor.y * 0.5f, 0));
    rig->Teleport(position, rotation, true);
    rig->Kill();
    rig->Push(ks::RagdollBone::Chest, knock);
    s->inUse = true;
    ++inUse_;
    settle_ = kFallFrames;
    return rig;
}

void LimpStage::Remove(ks::RagdollRig* rig) {
    for (Slot& s : slots_)
        if (s.inUse && s.rig.get() == rig) {
            s.inUse = false;
            --inUse_;
            return;
        }
}

void LimpStage::OnFrameStart(ks::World& /*game*/) {
    stepped_ = false;
}

void LimpStage::OnAfterLateUpdate(ks::World& game) {
    if (settle_ <= 0) return;
    --settle_;
    ks::RunFrame(*stage_, game.time().deltaTime());
    stepped_ = true;
}

void LimpStage::OnSceneUnload(ks::World& /*game*/) {
    // The fallen go with the scene that made them.
    slots_.clear();
    stage_ = std::make_unique<ks::World>();
    layer_ = ks::Layers::NameToLayer(kRigLayer);
    if (layer_ < 0) layer_ = ks::Layers::Register(kRigLayer);
    stage_->Service<ks::PhysicsWorld>().SetLayerCollision(layer_, layer_, false);
    inUse_ = 0;
    settle_ = 0;
}
