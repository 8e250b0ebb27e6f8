// RigClipPose: the animated skeleton read as the pose an active-ragdoll rig follows. Each of
// the rig's bodies takes the turn of the skeleton bone it stands for (the spine's and neck's
// turns reach the chest and head through the chain), and the bodies are placed along the rig's
// own joints from the pelvis out, so that the pose's limbs always meet where the joints hold
// them.
#pragma once

#include "platform/animation/Skeleton.h"
#include "platform/core/Math.h"
#include "platform/ragdoll/RigPose.h"

namespace ks {

// The world pose of every rig body for skeleton `bones` (in the body's space, feet at its
// origin) of a body standing at `position`, turned by `rotation`.
void PoseFromSkeleton(const BoneMatrices& bones, const Vec3& position, const Quat& rotation,
                      RigPoseArray& out);

}  // namespace ks
