// State behaviour of the referee's warning image: leaving the state clears its "Active" flag.
#pragma once

#if __has_include("platform/animation/StateMachineBehaviour.h")
#include "platform/animation/StateMachineBehaviour.h"

class WarningSm : public ks::StateMachineBehaviour {
public:
    void OnStateExit(ks::Animator& animator, int layerIndex) override;
    std::shared_ptr<ks::StateMachineBehaviour> Copy() const override;
};
#endif
