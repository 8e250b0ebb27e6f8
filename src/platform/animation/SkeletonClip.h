// SkeletonClip: a keyframed motion of the humanoid skeleton. Each bone that moves has keys of
// its turn (Euler degrees, z then x then y) at normalised times of the clip; the root may have
// keys of its own move and turn. A looping clip runs from its last key back into its first; a
// clip that plays once holds its first key before it and its last after it.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Skeleton.h"

namespace ks {

class SkeletonClip {
  public:
    SkeletonClip() = default;
    SkeletonClip(std::string clipName, bool looping) : name(std::move(clipName)), loop(looping) {}

    std::string name;
    bool loop = false;

    // Keys may be added in any order; a time outside 0..1 is clamped into it.
    SkeletonClip& Key(HumanBone bone, float normalizedTime, const Vec3& eulerDegrees);
    SkeletonClip& RootKey(float normalizedTime, const Vec3& offset, const Vec3& eulerDegrees);
    // Writes the clip's pose at `normalizedTime` (its whole part counts loops) into `out`;
    // bones without keys are left at the standing pose.
    void Sample(float normalizedTime, SkeletonPose& out) const;

    [[nodiscard]] bool HasKeys(HumanBone bone) const;

  private:
    struct RotationKey {
        float time;
        Quat rotation;
    };
    struct OffsetKey {
        float time;
        Vec3 offset;
    };
    static void Insert(std::vector<RotationKey>& keys, float time, const Quat& q);
    [[nodiscard]] Quat SampleTrack(const std::vector<RotationKey>& keys, float t) const;
    // The two keys around `t` and how far between them it lies.
    template <class K>
    void Bracket(const std::vector<K>& keys, float t, size_t& a, size_t& b, float& f) const;

    std::vector<RotationKey> bones_[kHumanBoneCount];
    std::vector<RotationKey> rootTurn_;
    std::vector<OffsetKey> rootMove_;
};

}  // namespace ks
