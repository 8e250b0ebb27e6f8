#include "content/ragdoll/RagdollSkin.h"

#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/RigLayout.h"

namespace {

// Capsule meshes stand along y; a bone lying along x turns its piece a quarter about z.
ks::Quat PieceTurn(int axis) {
    if (axis == 0) return glm::angleAxis(ks::kDegToRad * 90, ks::Vec3(0, 0, 1));
    if (axis == 2) return glm::angleAxis(ks::kDegToRad * 90, ks::Vec3(1, 0, 0));
    return ks::math::Identity();
}

}  // namespace

void RagdollSkin::LateUpdate() {
    const ks::RagdollRig* r = rig.get();
    if (!r) return;
    const auto& layout = ks::HumanoidLayout();
    const size_t n = std::min(pieces.size(), r->bones.size());
    for (size_t i = 0; i < n; ++i) {
        ks::Transform* piece = pieces[i].get();
        const ks::Rigidbody* bone = r->bones[i].get();
        if (!piece || !bone) continue;
        const ks::Transform& b = bone->transform();
        piece->SetPositionAndRotation(b.position(), b.rotation() * PieceTurn(layout[i].axis));
    }
}

KS_REFLECT(RagdollSkin) {
    t.Field("rig", &RagdollSkin::rig);
    t.Field("pieces", &RagdollSkin::pieces);
}
