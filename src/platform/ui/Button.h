// Button: a pressable control. A tap (or the protocol's `click`) calls its onClick listeners
// when its object is active in the hierarchy, the component enabled and it is interactable.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/ListenerList.h"

namespace ks {

class Button : public Component {
    KS_COMPONENT(Button, Component)

  public:
    Button() = default;
    Button(const Button& other);  // a copy keeps the designer flags, not the listeners

    bool interactable = true;
    ListenerList<> onClick;

    // Told of every press that goes through, before its listeners: the game's click sound.
    // One for the process; null for none.
    static inline void (*pressed)(Button&) = nullptr;

    [[nodiscard]] bool IsPressable() const;
    // Presses the button as a tap would; false (and nothing called) when it is not pressable.
    bool Click();
};

}  // namespace ks
