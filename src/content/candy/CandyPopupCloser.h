// Closes the candy selection popup, if it is still up, when the candy mode is hidden, so that
// its dimming overlay never stays over the next mode. Sits on the candy mode's root.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CandyPopupCloser : public ks::Component {
    KS_COMPONENT(CandyPopupCloser, ks::Component)

  public:
    ks::Ref<ks::GameObject> popup;

    void OnDisable() override;
};
