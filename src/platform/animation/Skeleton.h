// Skeleton: the humanoid bone hierarchy every body is posed on. Each bone turns about its joint
// relative to its parent; the joints' standing places give the hierarchy its shape, feet on the
// ground at the origin, facing +z, the left limbs at negative x.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace ks {

// Parents come before their children, so one walk in this order poses the whole body.
enum class HumanBone : uint8_t {
    Pelvis,
    Spine,
    Chest,
    Neck,
    Head,
    UpperArmL,
    LowerArmL,
    HandL,
    UpperArmR,
    LowerArmR,
    HandR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR,
};
inline constexpr int kHumanBoneCount = 17;

// One posed body: a turn per bone (about its joint, in its parent's frame) and the root's own
// move and turn about the pelvis joint.
struct SkeletonPose {
    std::array<Quat, kHumanBoneCount> rotation;
    Vec3 rootOffset{0};
    Quat rootRotation{1, 0, 0, 0};

    SkeletonPose() { rotation.fill(Quat(1, 0, 0, 0)); }
    // Every bone back to the standing pose.
    void Reset();
    // This pose moved `t` of the way towards `to` (0 keeps it, 1 is `to`).
    void BlendTowards(const SkeletonPose& to, float t);
};

using BoneMatrices = std::array<Mat4, kHumanBoneCount>;

class Skeleton {
  public:
    [[nodiscard]] static int Parent(HumanBone bone);
    // The joint's place in the standing pose, in the body's space.
    [[nodiscard]] static Vec3 Joint(HumanBone bone);
    // Each bone's frame in the body's space for `pose`: origin at its joint.
    static void Evaluate(const SkeletonPose& pose, BoneMatrices& out);
};

}  // namespace ks

KS_ENUM_NAMES(ks::HumanBone, "Pelvis", "Spine", "Chest", "Neck", "Head", "UpperArmL", "LowerArmL",
              "HandL", "UpperArmR", "LowerArmR", "HandR", "UpperLegL", "LowerLegL", "FootL",
              "UpperLegR", "LowerLegR", "FootR")
