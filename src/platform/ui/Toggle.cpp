/*
 * Keeps the stored value and the graphic in step: a change by SetIsOn or Click goes through
 * SetIsOnWithoutNotify before the listeners run, so they see the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

namespace ks {

KS_REFLECT(Toggle) {
    t.Field("interactable", &Toggle::interactable);
    t.Field("graphic", &Toggle::graphic);
    t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
    t.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    t.Method("Click", &Toggle::Click);
}

// Fields are copied by hand, so one added to the class but not here takes its default in copies.
Toggle::Toggle(const Toggle& other)
    : Component(other),
      interactable(other.interactable),
      graphic(other.graphic),
      isOn_(other.isOn_) {}

void Toggle::SetIsOn(bool on) {
    // Stops a listener that sets the same value again from starting another round of calls.
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

bool Toggle::IsPressable() const {
    return interactable && enabled() && gameObject().activeInHierarchy() && !IsDestroyed();
}

bool Toggle::Click() {
    if (!IsPressable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnEnable() {
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Image* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace ks
