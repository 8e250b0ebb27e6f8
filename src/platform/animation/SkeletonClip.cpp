/*
 * Builds keyframe tracks and samples them into a SkeletonPose. Keys go in sorted by time with one
 * key per time, and Bracket relies on that order to find the neighbours of a moment. Sample brings
 * the time into the clip's range, then reads each bone track, the root's turn and the root's move
 * in the same way.
 */
#include "platform/animation/SkeletonClip.h"

#include <algorithm>
#include <cmath>

namespace ks {

namespace {

// Clamping alone would let NaN through; any time that is not finite becomes 0, infinity included.
float Clamp01(float t) {
    return std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
}

// Eased between keys, so a motion slows into each key instead of snapping through it.
float Ease(float f) {
    return f * f * (3 - 2 * f);
}

}  // namespace

// Keeps the track sorted. A second key at exactly the same time replaces the first, so no two
// neighbours share a time.
void SkeletonClip::Insert(std::vector<RotationKey>& keys, float time, const Quat& q) {
    auto at = std::find_if(keys.begin(), keys.end(),
                           [time](const RotationKey& k) { return k.time >= time; });
    if (at != keys.end() && at->time == time) {
        at->rotation = q;
        return;
    }
    keys.insert(at, RotationKey{time, q});
}

SkeletonClip& SkeletonClip::Key(HumanBone bone, float normalizedTime, const Vec3& eulerDegrees) {
    const auto i = static_cast<size_t>(bone);
    if (i >= static_cast<size_t>(kHumanBoneCount)) return *this;
    Insert(bones_[i], Clamp01(normalizedTime), math::FromEuler(eulerDegrees));
    return *this;
}

SkeletonClip& SkeletonClip::RootKey(float normalizedTime, const Vec3& offset,
                                    const Vec3& eulerDegrees) {
    // Each call writes both root tracks at the same time, so a key meant only to turn the root
    // also pins its offset there.
    const float t = Clamp01(normalizedTime);
    Insert(rootTurn_, t, math::FromEuler(eulerDegrees));
    auto at = std::find_if(rootMove_.begin(), rootMove_.end(),
                           [t](const OffsetKey& k) { return k.time >= t; });
    if (at != rootMove_.end() && at->time == t)
        at->offset = offset;
    else
        rootMove_.insert(at, OffsetKey{t, offset});
    return *this;
}

bool SkeletonClip::HasKeys(HumanBone bone) const {
    const auto i = static_cast<size_t>(bone);
    return i < static_cast<size_t>(kHumanBoneCount) && !bones_[i].empty();
}

// Needs at least one key, which Sample checks before it gets here. Equal a and b mean that a
// single key holds.
template <class K>
void SkeletonClip::Bracket(const std::vector<K>& keys, float t, size_t& a, size_t& b,
                           float& f) const {
    const size_t n = keys.size();
    // b ends as the number of keys at or before t, which makes it the index of the next key.
    b = 0;
    while (b < n && keys[b].time <= t) ++b;
    if (b == 0 || b == n) {
        // Before the first key or after the last: a loop runs from the last into the first.
        if (!loop || n == 1) {
            a = b = (b == 0 ? 0 : n - 1);
            f = 0;
            return;
        }
        a = n - 1;
        b = 0;
        // With keys at 0.25 and 0.75 the gap across the loop is 0.5. At t 0.9, into is 0.15 and f
        // 0.3; at t 0.1, into is 0.35 and f 0.7.
        const float span = keys[0].time + 1 - keys[a].time;
        const float into = t >= keys[a].time ? t - keys[a].time : t + 1 - keys[a].time;
        // Keys at 0 and 1 leave no gap across the loop, so f stays 0 instead of dividing by zero.
        f = span > 1e-6f ? into / span : 0;
        return;
    }
    a = b - 1;
    const float span = keys[b].time - keys[a].time;
    f = span > 1e-6f ? (t - keys[a].time) / span : 0;
}

Quat SkeletonClip::SampleTrack(const std::vector<RotationKey>& keys, float t) const {
    size_t a = 0, b = 0;
    float f = 0;
    Bracket(keys, t, a, b, f);
    if (a == b) return keys[a].rotation;
    return math::Slerp(keys[a].rotation, keys[b].rotation, Ease(f));
}

void SkeletonClip::Sample(float normalizedTime, SkeletonPose& out) const {
    float t = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // Looping, 2.3 becomes 0.3 and -0.25 becomes 0.75; a clip that plays once takes them as 1 and
    // 0.
    t = loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto& keys = bones_[static_cast<size_t>(i)];
        out.rotation[static_cast<size_t>(i)] =
            keys.empty() ? Quat(1, 0, 0, 0) : SampleTrack(keys, t);
    }
    out.rootRotation = rootTurn_.empty() ? Quat(1, 0, 0, 0) : SampleTrack(rootTurn_, t);
    if (rootMove_.empty()) {
        out.rootOffset = Vec3(0);
        return;
    }
    size_t a = 0, b = 0;
    float f = 0;
    Bracket(rootMove_, t, a, b, f);
    out.rootOffset = rootMove_[a].offset + (rootMove_[b].offset - rootMove_[a].offset) * Ease(f);
}

}  // namespace ks
