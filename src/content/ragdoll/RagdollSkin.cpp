/*
 * Picks the source of one drawn body's pose each frame: Release while the rig is alive and
 * balanced, otherwise Hold with matrices taken from the rig.
 */
#include "content/ragdoll/RagdollSkin.h"

#include "platform/core/Reflection.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/RigSkeleton.h"
#include "platform/render/HumanBodyRenderer.h"

void RagdollSkin::LateUpdate() {
    const ks::RagdollRig* r = rig.get();
    ks::HumanBodyRenderer* b = body.get();
    if (!r || !b) return;
    const ks::BalanceBehaviour* balance = r->Balance();
    // A rig with no balance behaviour counts as balanced, so its state alone decides.
    const bool standing = r->state() == ks::RagdollState::Alive &&
                          (!balance || balance->state() == ks::BalanceState::Balanced);
    onRig_ = !standing;
    if (standing) {
        b->Release();
        return;
    }
    ks::BoneMatrices bones;
    if (ks::PoseSkeletonFromRig(*r, glm::inverse(b->transform().localToWorldMatrix()), bones))
        b->Hold(bones);
}

KS_REFLECT(RagdollSkin) {
    t.Field("rig", &RagdollSkin::rig);
    t.Field("body", &RagdollSkin::body);
}
