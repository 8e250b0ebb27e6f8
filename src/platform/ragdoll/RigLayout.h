// The humanoid shape of an active-ragdoll rig: eleven capsule bodies, where each sits in the
// standing pose, how heavy it is, and the joint that ties it to its parent.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/ReflectionDecl.h"

namespace ks {

// Parents come before their children, so a walk in this order poses a chain from its root.
enum class RagdollBone : int32_t {
    Pelvis,
    Chest,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
};
inline constexpr int kRagdollBoneCount = 11;

enum class RagdollJoint : int32_t { None, ConeTwist, Hinge };

// One body of the rig, in the rig's own space: feet on the ground at the origin, facing +z,
// x to the right (so the left limbs sit at negative x).
struct BoneSpec {
    const char* name;
    int parent;   // index of the parent bone; -1 for the pelvis
    Vec3 center;  // the body's centre in the standing pose
    int axis;     // the capsule's long axis in the bone's frame: 0 x, 1 y, 2 z
    float radius;
    float height;        // total length, caps included
    float mass;          // kilograms
    RagdollJoint joint;  // how it hangs on its parent
    Vec3 anchor;         // the joint's place in the standing pose
    float swing;         // cone-twist: half-angle of the swing cone; hinge: the bend's far limit
    float twist;         // cone-twist: twist either way; hinge: how far it bends the other way
    float bendDir;       // hinge: +1 bends about +x (a knee: the foot goes back), -1 about -x
};

// The standing humanoid, about 1.78 tall, in RagdollBone order.
const std::array<BoneSpec, kRagdollBoneCount>& HumanoidLayout();

}  // namespace ks

KS_ENUM_NAMES(ks::RagdollBone, "Pelvis", "Chest", "Head", "UpperArmL", "LowerArmL", "UpperArmR",
              "LowerArmR", "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR")
