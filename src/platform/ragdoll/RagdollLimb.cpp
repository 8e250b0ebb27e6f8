/*
 * Relays two component events to the rig it refers to; when that reference resolves to null, both
 * are dropped.
 */
#include "platform/ragdoll/RagdollLimb.h"

#include "platform/core/Reflection.h"
#include "platform/ragdoll/RagdollRig.h"

namespace ks {

void RagdollLimb::OnCollisionEnter(const Collision& collision) {
    if (RagdollRig* r = rig.get()) r->OnBoneContact(collision);
}

void RagdollLimb::OnDisable() {
    if (RagdollRig* r = rig.get()) r->OnBoneDisabled();
}

KS_REFLECT(RagdollLimb) {
    t.Field("rig", &RagdollLimb::rig);
}

}  // namespace ks
