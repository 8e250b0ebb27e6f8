// State behaviour of a victory dance: when a dance ends, the next one is drawn anew.
#pragma once

#if __has_include("platform/animation/StateMachineBehaviour.h")
#include "platform/animation/StateMachineBehaviour.h"

class WinSM : public ks::StateMachineBehaviour {
public:
    void OnStateEnter(ks::Animator& animator, int layerIndex) override;
    void OnStateMove(ks::Animator& animator, int layerIndex) override;
    void OnStateExit(ks::Animator& animator, int layerIndex) override;
    void OnStateMachineExit(ks::Animator& animator) override;
    std::shared_ptr<ks::StateMachineBehaviour> Copy() const override;

private:
    static void DrawNextDance(ks::Animator& animator);
};
#endif
