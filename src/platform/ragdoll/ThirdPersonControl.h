// ThirdPersonControl: the control state of an active-ragdoll character, which its character
// controller (ThirdPersonCharacter) reads every frame: a move vector in world space (its
// direction the walking direction, its length the speed), a world point to look at, crouch,
// jump and an action index. Its own steps steer with the arrow keys; a character that drives
// itself replaces them and writes the state from its own logic.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class ThirdPersonControl : public Component {
    KS_COMPONENT(ThirdPersonControl, Component)

  public:
    Vec3 moveVector{0};
    Vec3 lookAtPoint{0};
    bool crouch = false;
    bool jump = false;
    int actionIndex = 0;
    float keyboardSpeed = 1.5f;  // the walking speed of the arrow keys

    // Looks straight ahead to begin with.
    void Start() override;
    // The arrow keys walk the character along the world's axes.
    void Update() override;
};

}  // namespace ks
