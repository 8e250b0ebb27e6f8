// RagdollLimb: sits on each body of a ragdoll rig and hands the body's contacts and its leaving
// the simulation to the rig.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {

class RagdollRig;

class RagdollLimb final : public Component {
    KS_COMPONENT(RagdollLimb, Component)

  public:
    Ref<RagdollRig> rig;

    void OnCollisionEnter(const Collision& collision) override;
    void OnDisable() override;
};

}  // namespace ks
