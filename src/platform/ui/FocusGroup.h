// FocusGroup: the buttons of a popup or panel that the keyboard and the gamepad reach. While it
// is the topmost group shown, the Tap action presses its focused button (the first pressable
// one until the focus moves), the focus moves step through its pressable buttons in hierarchy
// order, and the Pause action presses its cancel button when it has one. The event system
// decides which group is topmost (UIEventSystem::OnFrameStart).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {

class Button;

class FocusGroup : public Component {
    KS_COMPONENT(FocusGroup, Component)

  public:
    FocusGroup() = default;

    Ref<Button> cancelButton;   // pressed by Pause (Escape, pad Start); none: Pause goes on
    Ref<GameObject> highlight;  // a frame laid over the focused button; optional

    // The button a Tap would press now, or null when the group has none pressable.
    Button* Focused();
    // Moves the focus by `step` buttons, wrapping; true when there was a button to move to.
    bool Move(int step);
    // Presses the focused button as a tap would; false when there is none or it refused.
    bool Submit();
    // Presses the cancel button; false when there is none or it is not pressable.
    bool Cancel();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    // The pressable buttons under this object, its own excepted, in hierarchy order.
    const std::vector<Button*>& Buttons();
    std::vector<Button*> buttons_;  // reused, so a frame allocates nothing once it has grown
    std::vector<Button*> found_;
    Ref<Button> focused_;
};

}  // namespace ks
