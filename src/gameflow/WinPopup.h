// Marks the win popup; it has no behaviour of its own.
#pragma once

#include "platform/core/Component.h"

class WinPopup : public ks::Component {
    KS_COMPONENT(WinPopup, ks::Component)

  public:
    void Awake() override {}
};
