// RagdollSkin: the drawn body of an active-ragdoll contestant. While the rig stands balanced
// the body plays its clips where the character stands (its run, its dances); once the rig has
// lost its balance, is getting up or is dead, the body is drawn where the rig's bodies are.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class HumanBodyRenderer;
class RagdollRig;
}  // namespace ks

class RagdollSkin : public ks::Component {
    KS_COMPONENT(RagdollSkin, ks::Component)

  public:
    ks::Ref<ks::RagdollRig> rig;
    ks::Ref<ks::HumanBodyRenderer> body;

    void LateUpdate() override;

    // Whether the body is drawn on the rig this frame (rather than by its clips).
    [[nodiscard]] bool onRig() const { return onRig_; }

  private:
    bool onRig_ = false;
};
