#include "platform/ragdoll/RigClipPose.h"

#include <array>

#include <glm/gtc/quaternion.hpp>

#include "platform/ragdoll/RigLayout.h"

namespace ks {

namespace {

using H = HumanBone;

// The skeleton bone whose turn each rig body takes, in RagdollBone order.
constexpr std::array<H, kRagdollBoneCount> kDriver = {
    H::Pelvis,    H::Chest,     H::Head,      H::UpperArmL, H::LowerArmL, H::UpperArmR,
    H::LowerArmR, H::UpperLegL, H::LowerLegL, H::UpperLegR, H::LowerLegR,
};

Quat TurnOf(const Mat4& m) {
    return glm::normalize(glm::quat_cast(glm::mat3(m)));
}

}  // namespace

void PoseFromSkeleton(const BoneMatrices& bones, const Vec3& position, const Quat& rotation,
                      RigPoseArray& out) {
    const auto& layout = HumanoidLayout();
    std::array<BonePose, kRagdollBoneCount> local{};  // in the body's own space
    for (size_t i = 0; i < layout.size(); ++i) {
        const BoneSpec& b = layout[i];
        const Mat4& m = bones[static_cast<size_t>(kDriver[i])];
        const Quat q = TurnOf(m);
        if (b.parent < 0) {
            // The pelvis hangs off the skeleton's pelvis joint, which carries the root's move.
            const Vec3 joint(m[3]);
            local[i] = {joint + q * (b.center - Skeleton::Joint(H::Pelvis)), q};
            continue;
        }
        const BoneSpec& p = layout[static_cast<size_t>(b.parent)];
        const BonePose& pp = local[static_cast<size_t>(b.parent)];
        const Vec3 anchor = pp.position + pp.rotation * (b.anchor - p.center);
        local[i] = {anchor + q * (b.center - b.anchor), q};
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].position = position + rotation * local[i].position;
        out[i].rotation = glm::normalize(rotation * local[i].rotation);
    }
}

}  // namespace ks
