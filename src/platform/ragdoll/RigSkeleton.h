// RigSkeleton: reads an active-ragdoll rig's bodies as the humanoid skeleton, so that a body
// drawn on the skeleton lies, falls and stands where the rig's bodies are. The spine, chest and
// neck ride on the rig's chest, the hands on the forearms and the feet on the shins.
#pragma once

#include "platform/animation/Skeleton.h"
#include "platform/core/Math.h"

namespace ks {

class RagdollRig;

// Each skeleton bone of `rig` in the space that `worldToBody` takes world points into (the
// drawn body's own). False, with `out` untouched, when the rig has no bodies.
bool PoseSkeletonFromRig(const RagdollRig& rig, const Mat4& worldToBody, BoneMatrices& out);

}  // namespace ks
