// State behaviour of the referee's warning image: leaving the state clears its "Active" flag.
#pragma once

#include "platform/animation/StateMachineBehaviour.h"

class WarningSm : public ks::StateMachineBehaviour {
  public:
    void OnStateExit(ks::Animator& animator, const ks::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
};
