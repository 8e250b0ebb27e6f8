// Poses a contestant's animated body from the state its animator plays, so that what the
// contestants do reads on screen: a lean and a bob while running, a stagger when stumbling, a
// roll when tumbling, lying down once shot, a spin while dancing, a crouch on a seat. The body
// turns about the contestant's feet; its idle pose is the rest pose (zero).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Animator;
}

class ContestantPose : public ks::Component {
    KS_COMPONENT(ContestantPose, ks::Component)

  public:
    // The body's capsule radius: how high its middle lies above the ground once down.
    float radius = 0.45f;

    void Awake() override;
    void LateUpdate() override;

    enum class Kind : uint8_t {
        Unknown,
        Rest,
        Run,
        Stumble,
        Tumble,
        Death,
        Dance,
        Sit,
        Jump,
        Fall
    };
    // The pose a state of the contestant's controller stands for, by its name.
    static Kind KindOf(std::string_view stateName);

  private:
    ks::Ref<ks::Animator> animator_;
    // Pose kinds by state index, filled the first time each state plays.
    std::vector<Kind> kinds_;
};
