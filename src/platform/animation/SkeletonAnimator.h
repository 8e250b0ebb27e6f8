// SkeletonAnimator: poses a humanoid skeleton from what its object's Animator plays: the clip
// bound to the state, at the state's time, blended by the parameters its binding names; a change
// of state cross-fades from the state it left. Everything is worked out when something asks for
// the bones (the renderer drawing the body, once a frame), from what the animator shows then, so
// a crowd nobody looks at costs nothing a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/ClipSet.h"
#include "platform/animation/Skeleton.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {

class Animator;

class SkeletonAnimator : public Component {
    KS_COMPONENT(SkeletonAnimator, Component)

  public:
    // The registered ClipSet the body plays.
    std::string clipSet;
    // How long a change of state blends from the old clip into the new one.
    float fadeSeconds = 0.18f;

    void Awake() override;

    // The bones for this frame's pose, in the body's space (feet at the origin).
    const BoneMatrices& Bones();
    // The pose behind them.
    const SkeletonPose& Pose();
    // The bones as the animator shows them at this moment, worked out afresh: a physics step
    // runs before the frame's animation, and what it reads must not stand in for the frame's
    // pose, which is worked out again when it is asked for.
    const BoneMatrices& BonesNow();
    // The name of the clip playing (empty before the first frame or without a set).
    [[nodiscard]] std::string_view clipName();
    // 0 just after a change of state, 1 once the fade is over (as of the last pose asked for).
    [[nodiscard]] float fade();

  private:
    struct Playing {
        const ClipBinding* binding = nullptr;
        float time = 0;
        float blend = 0;
        float turn = 0;
    };
    const ClipBinding* BindingFor(int stateIndex, std::string_view name);
    void Note(Playing& p, float normalizedTime) const;
    // Reads the animator: the state now, a change since the last look, the fade's progress.
    void Follow();
    void SampleInto(const Playing& p, SkeletonPose& out);
    void Compute();
    void Work();

    Ref<Animator> animator_;
    std::shared_ptr<const ClipSet> set_;
    std::vector<const ClipBinding*> byState_;
    std::vector<uint8_t> resolved_;
    int state_ = -1;
    bool warned_ = false;
    Playing now_, before_;
    float fade_ = 1;
    double fadeStart_ = 0;
    int64_t computed_ = -1;  // the frame the pose was worked out for
    SkeletonPose pose_, scratch_;
    BoneMatrices bones_{};
};

}  // namespace ks
