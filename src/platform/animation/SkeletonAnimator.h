// SkeletonAnimator: poses a humanoid skeleton from what its object's Animator plays. Each frame
// it notes the state, its time and the parameters its clips blend by; a change of state starts
// a cross-fade from the state it left. The bones themselves are worked out only when something
// asks for them (the renderer drawing the body), once a frame, so a crowd nobody looks at costs
// a few reads a frame.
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
    void LateUpdate() override;

    // The bones for this frame's pose, in the body's space (feet at the origin).
    const BoneMatrices& Bones();
    // The pose behind them.
    const SkeletonPose& Pose();
    // The name of the clip playing (empty before the first frame or without a set).
    [[nodiscard]] std::string_view clipName() const;
    // 0 just after a change of state, 1 once the fade is over.
    [[nodiscard]] float fade() const { return fade_; }

  private:
    struct Playing {
        const ClipBinding* binding = nullptr;
        float time = 0;
        float blend = 0;
        float turn = 0;
    };
    const ClipBinding* BindingFor(int stateIndex, std::string_view name);
    void Note(Playing& p, float normalizedTime) const;
    void SampleInto(const Playing& p, SkeletonPose& out);
    void Compute();

    Ref<Animator> animator_;
    std::shared_ptr<const ClipSet> set_;
    std::vector<const ClipBinding*> byState_;
    std::vector<uint8_t> resolved_;
    int state_ = -1;
    Playing now_, before_;
    float fade_ = 1;
    uint64_t serial_ = 1, computed_ = 0;
    SkeletonPose pose_, scratch_;
    BoneMatrices bones_{};
};

}  // namespace ks
