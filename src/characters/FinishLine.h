// The light mode's finish trigger: ranks the bots in order of arrival.
#pragma once

#include "platform/core/Component.h"

class FinishLine : public ks::Component {
    KS_COMPONENT(FinishLine, ks::Component)

  public:
    int rankIndex = 1;

    void OnTriggerEnter(ks::Collider& other) override;
};
