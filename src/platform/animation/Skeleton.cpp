/*
 * Holds the fixed standing shape of the humanoid and turns a pose of local rotations into one
 * matrix per bone in the body's space. The shape table is indexed by HumanBone, so its rows must
 * keep the order of that enum. Poses are blended as rotations, before Evaluate makes matrices of
 * them.
 */
#include "platform/animation/Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ks {

namespace {

// The joint is in the body's space, not relative to the parent; Evaluate takes the difference. A
// parent of -1 marks the root.
struct BoneShape {
    int parent;
    Vec3 joint;
};

// About 1.78 tall, the active-ragdoll rig's proportions.
constexpr std::array<BoneShape, kHumanBoneCount> kShape = {{
    {-1, {0, 0.95f, 0}},      // Pelvis
    {0, {0, 1.05f, 0}},       // Spine
    {1, {0, 1.25f, 0}},       // Chest
    {2, {0, 1.49f, 0}},       // Neck
    {3, {0, 1.56f, 0}},       // Head
    {2, {-0.22f, 1.42f, 0}},  // UpperArmL
    {5, {-0.24f, 1.14f, 0}},  // LowerArmL
    {6, {-0.25f, 0.88f, 0}},  // HandL
    {2, {0.22f, 1.42f, 0}},   // UpperArmR
    {8, {0.24f, 1.14f, 0}},   // LowerArmR
    {9, {0.25f, 0.88f, 0}},   // HandR
    {0, {-0.1f, 0.9f, 0}},    // UpperLegL
    {11, {-0.1f, 0.5f, 0}},   // LowerLegL
    {12, {-0.1f, 0.09f, 0}},  // FootL
    {0, {0.1f, 0.9f, 0}},     // UpperLegR
    {14, {0.1f, 0.5f, 0}},    // LowerLegR
    {15, {0.1f, 0.09f, 0}},   // FootR
}};

}  // namespace

void SkeletonPose::Reset() {
    rotation.fill(Quat(1, 0, 0, 0));
    rootOffset = Vec3(0);
    rootRotation = Quat(1, 0, 0, 0);
}

// A t outside 0..1 acts as the nearer end, so a blend never overshoots.
void SkeletonPose::BlendTowards(const SkeletonPose& to, float t) {
    if (t <= 0) return;
    if (t >= 1) {
        *this = to;
        return;
    }
    for (int i = 0; i < kHumanBoneCount; ++i)
        rotation[i] = math::Slerp(rotation[i], to.rotation[i], t);
    rootOffset += (to.rootOffset - rootOffset) * t;
    rootRotation = math::Slerp(rootRotation, to.rootRotation, t);
}

int Skeleton::Parent(HumanBone bone) {
    return kShape[static_cast<size_t>(bone)].parent;
}

Vec3 Skeleton::Joint(HumanBone bone) {
    return kShape[static_cast<size_t>(bone)].joint;
}

void Skeleton::Evaluate(const SkeletonPose& pose, BoneMatrices& out) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const BoneShape& b = kShape[static_cast<size_t>(i)];
        if (b.parent < 0) {
            // The offset joins the joint before the turn is applied, so the root turns about the
            // pelvis and not about the ground origin.
            out[0] = glm::translate(Mat4(1.0f), b.joint + pose.rootOffset) *
                     glm::mat4_cast(pose.rootRotation * pose.rotation[0]);
            continue;
        }
        // LowerArmL hangs (-0.02, -0.28, 0) from UpperArmL. The parent's matrix must already be
        // written, which the table's order ensures.
        const Vec3 offset = b.joint - kShape[static_cast<size_t>(b.parent)].joint;
        out[i] = glm::translate(out[static_cast<size_t>(b.parent)], offset) *
                 glm::mat4_cast(pose.rotation[i]);
    }
}

}  // namespace ks
