#include "platform/ragdoll/RigSkeleton.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/RigLayout.h"

namespace ks {

namespace {

using H = HumanBone;
using R = RagdollBone;

// The rig body each skeleton bone rides on, in HumanBone order.
constexpr std::array<R, kHumanBoneCount> kCarrier = {
    R::Pelvis,    R::Chest,     R::Chest,     R::Chest,     R::Head,      R::UpperArmL,
    R::LowerArmL, R::LowerArmL, R::UpperArmR, R::LowerArmR, R::LowerArmR, R::UpperLegL,
    R::LowerLegL, R::LowerLegL, R::UpperLegR, R::LowerLegR, R::LowerLegR,
};

}  // namespace

bool PoseSkeletonFromRig(const RagdollRig& rig, const Mat4& worldToBody, BoneMatrices& out) {
    if (rig.bones.size() != static_cast<size_t>(kRagdollBoneCount)) return false;
    for (const auto& b : rig.bones)
        if (!b.get()) return false;
    const auto& layout = HumanoidLayout();
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const R carrier = kCarrier[static_cast<size_t>(i)];
        const BoneSpec& spec = layout[static_cast<size_t>(carrier)];
        const Vec3 position = rig.BonePosition(carrier);
        const Quat rotation = rig.BoneRotation(carrier);
        // In the standing pose a body's frame is the rig's, so the joint keeps its offset from
        // the body's centre in that frame as the body turns.
        const Vec3 joint = position + rotation * (Skeleton::Joint(static_cast<H>(i)) - spec.center);
        out[static_cast<size_t>(i)] =
            worldToBody * glm::translate(Mat4(1.0f), joint) * glm::mat4_cast(rotation);
    }
    return true;
}

}  // namespace ks
