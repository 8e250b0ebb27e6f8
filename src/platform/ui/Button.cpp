/*
 * Decides whether a button can be pressed and, on a click, runs the process-wide hook and then the
 * button's own listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace ks {

KS_REFLECT(Button) {
    t.Field("interactable", &Button::interactable);
    t.Property("IsPressable", &Button::IsPressable);
    t.Method("Click", &Button::Click);
}

Button::Button(const Button& other) : Component(other), interactable(other.interactable) {}

bool Button::IsPressable() const {
    return interactable && enabled() && gameObject().activeInHierarchy() && !IsDestroyed();
}

bool Button::Click() {
    if (!IsPressable()) return false;
    // Pressability is tested once, above, so the listeners still run if this hook disables the
    // button.
    if (pressed) pressed(*this);
    onClick.Invoke();
    return true;
}

}  // namespace ks
