// Closes an animated popup through its state machine's trigger and manages the dimming overlay
// behind it; the closing clip ends by calling DeactiveEvent.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Animator;
class Image;
}  // namespace ks

class PopupAnim : public ks::Component {
    KS_COMPONENT(PopupAnim, ks::Component)

  public:
    std::string deactiveTrigger = "Deactive";
    ks::Ref<ks::Animator> anim;
    bool isDeactiveParent = false;
    ks::Ref<ks::Image> parentOverlay;
    bool isParentFaded = false;
    std::function<void()> deactiveCallback;

    void Start() override;
    void OnEnable() override {}

    void DeactiveAction(bool _isDeactiveParent);
    void DeactiveAction(bool _isDeactiveParent, std::function<void()> deactiveCallback);
    // Animation events.
    void DeactiveEvent();
    void FadeInParentOverlay();
    void DeactivePausePopup();

  private:
    void TakeParts();
};
