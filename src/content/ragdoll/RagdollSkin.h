// RagdollSkin: the drawn body of an active-ragdoll contestant, one skinned piece per body of
// its rig, kept below the contestant (so that its dead material reaches them) and put where
// the rig's bodies are after every frame.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class RagdollRig;
}

class RagdollSkin : public ks::Component {
    KS_COMPONENT(RagdollSkin, ks::Component)

  public:
    ks::Ref<ks::RagdollRig> rig;
    std::vector<ks::Ref<ks::Transform>> pieces;  // in the rig's bone order

    void LateUpdate() override;
};
