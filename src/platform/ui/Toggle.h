// Toggle: an on/off control. A tap flips it and tells the onValueChanged listeners the new
// value; its optional graphic (the check mark) is shown while it is on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/ListenerList.h"

namespace ks {

class Image;

class Toggle : public Component {
    KS_COMPONENT(Toggle, Component)

  public:
    Toggle() = default;
    Toggle(const Toggle& other);  // a copy keeps the designer values, not the listeners

    bool interactable = true;
    Ref<Image> graphic;
    ListenerList<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    // Notifies the listeners when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    [[nodiscard]] bool IsPressable() const;
    // Flips it as a tap would; false (and nothing changed) when it is not pressable.
    bool Click();

    void OnEnable() override;

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace ks
