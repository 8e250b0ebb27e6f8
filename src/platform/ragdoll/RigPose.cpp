// Forward kinematics over the humanoid layout: each bone turns about its joint, relative to
// its parent, and the chain carries the turn down to the hands and feet.
#include "platform/ragdoll/RigPose.h"

#include <algorithm>
#include <cmath>

namespace ks {

namespace {

Quat AboutX(float radians) {
    return glm::angleAxis(radians, Vec3(1, 0, 0));
}

// Each joint's turn, relative to its parent, at one moment of the walking cycle.
Quat JointTurn(RagdollBone bone, float phase, float stride) {
    const float swing = std::sin(phase);
    // A knee bends while its leg swings through, never backwards past straight.
    const float kneeL = std::max(0.0f, std::sin(phase + 1.2f));
    const float kneeR = std::max(0.0f, std::sin(phase + 1.2f + 3.14159265f));
    const float deg = kDegToRad * stride;
    switch (bone) {
        case RagdollBone::Chest:
            return AboutX(6 * deg);  // leans into the walk
        case RagdollBone::UpperLegL:
            return AboutX(-30 * deg * swing);
        case RagdollBone::UpperLegR:
            return AboutX(30 * deg * swing);
        case RagdollBone::LowerLegL:
            return AboutX(50 * deg * kneeL);
        case RagdollBone::LowerLegR:
            return AboutX(50 * deg * kneeR);
        case RagdollBone::UpperArmL:  // arms swing against their legs
            return AboutX(25 * deg * swing);
        case RagdollBone::UpperArmR:
            return AboutX(-25 * deg * swing);
        case RagdollBone::LowerArmL:
        case RagdollBone::LowerArmR:
            return AboutX(-25 * deg);
        default:
            return math::Identity();
    }
}

}  // namespace

void PoseHumanoid(const Vec3& rootPosition, const Quat& rootRotation, float phase, float stride,
                  RigPoseArray& out) {
    const auto& layout = HumanoidLayout();
    stride = std::clamp(stride, 0.0f, 1.0f);
    // The pelvis bobs twice per cycle, lowest as the feet pass each other.
    const float bob = -0.03f * stride * (1 - std::cos(2 * phase)) * 0.5f;
    std::array<BonePose, kRagdollBoneCount> local{};  // in the rig's own space
    for (int i = 0; i < kRagdollBoneCount; ++i) {
        const BoneSpec& b = layout[static_cast<size_t>(i)];
        const Quat turn = JointTurn(static_cast<RagdollBone>(i), phase, stride);
        if (b.parent < 0) {
            local[static_cast<size_t>(i)] = {b.center + Vec3(0, bob, 0), turn};
            continue;
        }
        const BoneSpec& p = layout[static_cast<size_t>(b.parent)];
        const BonePose& pp = local[static_cast<size_t>(b.parent)];
        const Quat q = pp.rotation * turn;
        const Vec3 anchor = pp.position + pp.rotation * (b.anchor - p.center);
        local[static_cast<size_t>(i)] = {anchor + q * (b.center - b.anchor), q};
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].position = rootPosition + rootRotation * local[i].position;
        out[i].rotation = rootRotation * local[i].rotation;
    }
}

}  // namespace ks
