/*
 * Watches the contestant's isDeath flag and acts when it changes: a death asks the stage for a
 * falling rig, a reset gives the rig back and releases the body. While there is a rig, LateUpdate
 * turns its pose into bone matrices in the body's own space.
 */
#include "content/ragdoll/LimpBody.h"

#include "characters/CharacterBase.h"
#include "content/ragdoll/LimpStage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/RigSkeleton.h"
#include "platform/render/HumanBodyRenderer.h"

void LimpBody::Awake() {
    character_ = gameObject().GetComponentInParent<CharacterBase>();
}

void LimpBody::LateUpdate() {
    CharacterBase* c = character_.get();
    const bool dead = c && c->isDeath;
    // Tried once per death, since wasDead_ is set whatever the outcome: a body that was off screen
    // doesn't go limp later.
    if (dead && !wasDead_) GoLimp();
    if (!dead && wasDead_) StandUp();
    wasDead_ = dead;
    ks::HumanBodyRenderer* b = body.get();
    ks::RagdollRig* rig = rig_.get();
    if (!b || !rig) return;
    // The pose changes only when the rig moved (the stage stepped) or the body did.
    const ks::Mat4 bodyToWorld = b->transform().localToWorldMatrix();
    const auto* stage = world().FindService<LimpStage>();
    // The bones are relative to the body, so a body that moved needs a new pose even when the rig
    // lies still.
    if (b->held() && bodyToWorld == heldAt_ && !(stage && stage->steppedThisFrame())) return;
    ks::BoneMatrices bones;
    if (!ks::PoseSkeletonFromRig(*rig, glm::inverse(bodyToWorld), bones)) return;
    b->Hold(bones);
    heldAt_ = bodyToWorld;
}

bool LimpBody::limp() const {
    return rig_.get() != nullptr;
}

void LimpBody::GoLimp() {
    CharacterBase* c = character_.get();
    ks::HumanBodyRenderer* b = body.get();
    // A body nobody is looking at (off screen, or a run without a picture) keeps its clip: the
    // fall would be simulated for no one.
    if (rig_.get() || !b || !c || !b->seenLately()) return;
    const ks::Transform& at = c->transform();
    rig_ = world().Service<LimpStage>().Fall(at.position(), at.rotation(), -at.forward() * knock,
                                             maxLimp);
}

void LimpBody::StandUp() {
    if (ks::HumanBodyRenderer* b = body.get()) b->Release();
    ks::RagdollRig* rig = rig_.get();
    if (!rig) return;
    if (auto* stage = world().FindService<LimpStage>()) stage->Remove(rig);
    rig_ = nullptr;
}

void LimpBody::OnDisable() {
    StandUp();
    // Forgets the death, so a contestant enabled again while still dead counts as newly shot.
    wasDead_ = false;
}

void LimpBody::OnDestroy() {
    StandUp();
}

KS_REFLECT(LimpBody) {
    t.Field("body", &LimpBody::body);
    t.Field("knock", &LimpBody::knock);
    t.Field("maxLimp", &LimpBody::maxLimp);
}
