// KeyShortcut: presses the button on its object when an action is pressed (the bridge's jump
// buttons on Left / Right and the shoulder buttons), but only when a tap on the button's centre
// would reach it, so a popup or panel over the button keeps the key from it.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace ks {

class KeyShortcut : public Component {
    KS_COMPONENT(KeyShortcut, Component)

  public:
    KeyShortcut() = default;

    Action action = Action::Tap;

    void Update() override;
};

}  // namespace ks

KS_ENUM_NAMES(ks::Action, "Tap", "JumpLeft", "JumpRight", "Pause", "FocusPrevious", "FocusNext")
