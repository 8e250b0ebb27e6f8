// PopupEase: a popup grows into place each time it shows, from a little smaller than its size to a
// touch past it and back, over a fifth of a second. It only scales the popup's own rectangle: the
// popup's animator, its states and its events run as they always do. It keeps real time, so a
// popup opened over a paused game still comes in.
#pragma once

#include "platform/core/Component.h"

class PopupEase : public ks::Component {
    KS_COMPONENT(PopupEase, ks::Component)

  public:
    float seconds = 0.2f;      // real seconds from the first frame shown to full size
    float startScale = 0.75f;  // the size it starts from, of its own
    float overshoot = 1.6f;    // how far past full size it swings before it settles

    // The scale the popup shows `age` real seconds after it was shown.
    [[nodiscard]] float ScaleAt(float age) const;
    [[nodiscard]] bool easing() const { return easing_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void Apply(float scale);

    float age_ = 0;
    bool easing_ = false;
};
