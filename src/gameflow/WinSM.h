// State behaviour of a victory dance: when a dance ends, the next one is drawn anew.
#pragma once

#include "platform/animation/StateMachineBehaviour.h"

class WinSM : public ks::StateMachineBehaviour {
  public:
    static constexpr int kFirstDance = 1;
    static constexpr int kLastDance = 5;

    void OnStateEnter(ks::Animator& animator, const ks::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateMove(ks::Animator& animator, const ks::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
    void OnStateExit(ks::Animator& animator, const ks::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
    void OnStateMachineExit(ks::Animator& animator, std::string_view stateMachine,
                            int layerIndex) override;

  private:
    static void DrawNextDance(ks::Animator& animator);
};
