// The animated pose an active ragdoll follows: the standing humanoid, or a walking cycle of
// swinging legs and arms, placed at the character it belongs to.
#pragma once

#include <array>

#include "platform/core/Math.h"
#include "platform/ragdoll/RigLayout.h"

namespace ks {

struct BonePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};
using RigPoseArray = std::array<BonePose, kRagdollBoneCount>;

// The world pose of every bone for a character whose feet stand at `rootPosition`, turned by
// `rootRotation`. `phase` is the walking cycle in radians; `stride` (0..1) how far the limbs
// swing: 0 is the standing pose.
void PoseHumanoid(const Vec3& rootPosition, const Quat& rootRotation, float phase, float stride,
                  RigPoseArray& out);

}  // namespace ks
