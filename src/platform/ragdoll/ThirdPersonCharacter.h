// ThirdPersonCharacter: the character controller of an active ragdoll. After every frame's
// updates it reads the control state of the ThirdPersonControl on its object, walks the
// character's own body (the Rigidbody on its object) by the move vector, turns it towards the
// look-at point while it walks (the way it walks once it is past the point), and drives the
// animator's "Forward" (speed along the heading) and "Turn" (-1..1, the share of the fastest turn
// used this frame). While the rig is down or dead the character stands still; the rig carries it
// along with the body.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {

class Animator;
class RagdollRig;
class ThirdPersonControl;

class ThirdPersonCharacter final : public Component {
    KS_COMPONENT(ThirdPersonCharacter, Component)

  public:
    static inline const std::string ForwardParam = "Forward";
    static inline const std::string TurnParam = "Turn";

    Ref<ThirdPersonControl> control;  // the one on this object when empty
    Ref<RagdollRig> rig;              // the one above this object when empty
    Ref<Animator> animator;           // the first child's when empty
    float turnSpeed = 540;            // degrees per second

    void Start() override;
    void LateUpdate() override;

    // The rig stands and its muscles follow the pose: the character may walk.
    [[nodiscard]] bool CanWalk() const;

  private:
    [[nodiscard]] Vec3 Facing(const ThirdPersonControl& c, Vec3 move) const;
};

}  // namespace ks
