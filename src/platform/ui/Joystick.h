// Joystick: the floating on-screen stick. A press inside its area places the background there;
// dragging deflects the handle up to the background's radius and gives Horizontal()/Vertical()
// in -1..1; release returns both to 0. Keys (WASD, arrows), the gamepad stick and the
// protocol's joystick override feed the same values: the largest deflection wins.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {

class RectTransform;

class Joystick : public Component {
    KS_COMPONENT(Joystick, Component)

  public:
    Joystick() = default;

    float handleRange = 1;   // how far the handle travels, in background radii
    float deadZone = 0.05f;  // deflections shorter than this read 0
    // When set, the background shows only under the finger (a background shown by other code
    // is hidden again at the end of the frame); when clear it rests where it was last placed.
    bool hideOnRelease = false;
    Ref<RectTransform> backgroundRect;  // child of the joystick's area
    Ref<RectTransform> handleRect;      // child of the background

    [[nodiscard]] float Horizontal() const { return Value().x; }
    [[nodiscard]] float Vertical() const { return Value().y; }
    [[nodiscard]] Vec2 Direction() const { return Value(); }
    [[nodiscard]] RectTransform* background() const;
    [[nodiscard]] bool pressed() const { return pressed_; }
    [[nodiscard]] bool interactable() const { return isActiveAndEnabled(); }

    // Pointer events, from the UI event system; points in canvas units.
    void OnPointerDown(Vec2 canvasPoint);
    void OnDrag(Vec2 canvasPoint);
    void OnPointerUp();

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    [[nodiscard]] Vec2 Value() const;
    [[nodiscard]] Vec2 DeadZoned(Vec2 v) const;
    void PlaceHandle();
    void HideAtRest();

    Vec2 dragInput_{0};  // the touch deflection, before the dead zone
    Vec2 center_{0};     // where the background's pivot sits while pressed, canvas units
    Vec2 radius_{1};
    bool pressed_ = false;
};

}  // namespace ks
