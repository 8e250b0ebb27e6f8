/*
 * Turns what the object's Animator is playing into a skeleton pose and its bone matrices, on
 * request. Each request goes through Follow, which notes the state, its time and its parameters,
 * then SampleInto, which samples the clips, and last Skeleton::Evaluate. The getters share one
 * result per frame through computed_, while BonesNow works afresh and drops that mark. All of them
 * write the same pose_ and bones_, so a returned reference shows whatever was computed last.
 */
#include "platform/animation/SkeletonAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

void SkeletonAnimator::Awake() {
    animator_ = GetComponent<Animator>();
    // The set may be registered after the body wakes (a scene read from a file): Follow looks
    // again until it is there.
    set_ = ClipSet::Named(clipSet);
    // Room for every state the controller has, so that a state first played late in a match
    // does not grow the tables.
    size_t states = 32;
    if (Animator* a = animator_.get(); a && a->controller)
        for (const AnimatorLayer& layer : a->controller->layers())
            states = std::max(states, layer.states.size());
    byState_.reserve(states);
    resolved_.reserve(states);
    Skeleton::Evaluate(pose_, bones_);
}

// Looks a state up by name once and then answers by index. resolved_ tells a state without a
// binding from one not looked up yet, as both hold null. The pointers stay good because set_ keeps
// the set alive.
const ClipBinding* SkeletonAnimator::BindingFor(int stateIndex, std::string_view name) {
    const auto i = static_cast<size_t>(stateIndex);
    if (i >= byState_.size()) {
        byState_.resize(i + 1, nullptr);
        resolved_.resize(i + 1, 0);
    }
    if (!resolved_[i]) {
        byState_[i] = set_ ? set_->Find(name) : nullptr;
        resolved_[i] = 1;
    }
    return byState_[i];
}

void SkeletonAnimator::Note(Playing& p, float normalizedTime) const {
    p.time = normalizedTime;
    const ClipBinding* b = p.binding;
    Animator* a = animator_.get();
    if (!b || !a) return;
    if (b->blendTo && !b->blendParameter.empty()) {
        // A blendFull near zero or below counts as 1, which keeps the division sound. With
        // blendFull 6, a parameter of 3 gives a blend of 0.5.
        const float full = b->blendFull > 1e-4f ? b->blendFull : 1.0f;
        p.blend = std::clamp(a->GetFloat(b->blendParameter) / full, 0.0f, 1.0f);
    }
    if (!b->turnParameter.empty()) p.turn = std::clamp(a->GetFloat(b->turnParameter), -1.0f, 1.0f);
}

void SkeletonAnimator::Follow() {
    if (!set_ && !clipSet.empty()) {
        set_ = ClipSet::Named(clipSet);
        if (!set_ && !warned_) Log::Warning("SkeletonAnimator: no clip set named " + clipSet);
        warned_ = true;
    }
    Animator* a = animator_.get();
    // Leaving before state_ is touched means that once a late set arrives, the current state still
    // counts as the first one and gets its binding.
    if (!a || a->layerCount() == 0 || !set_) return;
    const AnimatorStateInfo info = a->GetCurrentStateInfo();
    if (info.stateIndex < 0) return;
    const double now = world().time().time();
    // Changes are told by index alone, so a state that restarts itself starts no fade.
    if (info.stateIndex != state_) {
        const bool first = state_ < 0;
        state_ = info.stateIndex;
        // Only now_ is noted from here on, so the old clip stays frozen at its last noted time,
        // blend and turn while it fades out.
        before_ = now_;
        now_ = Playing{};
        now_.binding = BindingFor(info.stateIndex, info.name);
        // The fade counts from the request that noticed the change, not from the change itself.
        fadeStart_ = now;
        fade_ = first || !(fadeSeconds > 0) ? 1.0f : 0.0f;
    } else if (fade_ < 1) {
        fade_ = static_cast<float>(std::min(1.0, (now - fadeStart_) / fadeSeconds));
    }
    Note(now_, info.normalizedTime);
}

void SkeletonAnimator::SampleInto(const Playing& p, SkeletonPose& out) {
    const ClipBinding* b = p.binding;
    if (!b || !b->clip) {
        out.Reset();
        return;
    }
    b->clip->Sample(p.time, out);
    if (b->blendTo && p.blend > 0) {
        // Both clips are sampled at the same normalised time, so matching strides stay in step.
        b->blendTo->Sample(p.time, scratch_);
        out.BlendTowards(scratch_, p.blend);
    }
    if (b->turnDegrees != 0 && p.turn != 0) {
        // Into the turn: the spine leans and twists, the head leads.
        const float deg = b->turnDegrees * p.turn;
        auto& r = out.rotation;
        r[static_cast<size_t>(HumanBone::Spine)] =
            math::FromEuler(Vec3(0, 0.5f * deg, -0.3f * deg)) *
            r[static_cast<size_t>(HumanBone::Spine)];
        r[static_cast<size_t>(HumanBone::Head)] =
            math::FromEuler(Vec3(0, 0.6f * deg, 0)) * r[static_cast<size_t>(HumanBone::Head)];
    }
}

void SkeletonAnimator::Compute() {
    const int64_t frame = world().time().frameCount();
    if (computed_ == frame) return;
    computed_ = frame;
    Work();
}

void SkeletonAnimator::Work() {
    Follow();
    SampleInto(now_, pose_);
    // When the state left had no binding, the new pose shows at once instead of fading in from the
    // standing pose.
    if (fade_ < 1 && before_.binding) {
        // The blend clip samples into scratch_, so the new pose waits in a copy.
        const SkeletonPose target = pose_;
        SampleInto(before_, pose_);
        // Smooths the linear progress: 0.06 s into a 0.18 s fade, fade_ is 0.33 and the new pose
        // weighs about 0.26.
        pose_.BlendTowards(target, fade_ * fade_ * (3 - 2 * fade_));
    }
    Skeleton::Evaluate(pose_, bones_);
}

const BoneMatrices& SkeletonAnimator::BonesNow() {
    Work();
    computed_ = -1;
    return bones_;
}

const BoneMatrices& SkeletonAnimator::Bones() {
    Compute();
    return bones_;
}

float SkeletonAnimator::fade() {
    Compute();
    return fade_;
}

const SkeletonPose& SkeletonAnimator::Pose() {
    Compute();
    return pose_;
}

std::string_view SkeletonAnimator::clipName() {
    Compute();
    return now_.binding && now_.binding->clip ? std::string_view(now_.binding->clip->name)
                                              : std::string_view();
}

KS_REFLECT(SkeletonAnimator) {
    t.Field("clipSet", &SkeletonAnimator::clipSet);
    t.Field("fadeSeconds", &SkeletonAnimator::fadeSeconds);
}

}  // namespace ks
