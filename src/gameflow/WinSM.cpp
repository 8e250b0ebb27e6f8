/*
 * Chooses victory dances by writing a random number to the animator's "Win" integer, both when a
 * dance state is left and when the whole state machine is left. Entering and moving only write to
 * the log.
 */
#include "gameflow/WinSM.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

// The present value is not considered, so the same dance can come up twice running.
void WinSM::DrawNextDance(ks::Animator& animator) {
    animator.SetInteger("Win", animator.world().random().Range(kFirstDance, kLastDance));
}

void WinSM::OnStateEnter(ks::Animator&, const ks::AnimatorStateInfo&, int) {
    ks::Log::Info("OnStateEnter");
}

void WinSM::OnStateMove(ks::Animator&, const ks::AnimatorStateInfo&, int) {
    ks::Log::Info("OnStateMove");
}

void WinSM::OnStateExit(ks::Animator& animator, const ks::AnimatorStateInfo&, int) {
    DrawNextDance(animator);
    ks::Log::Info("OnStateExit");
}

void WinSM::OnStateMachineExit(ks::Animator& animator, std::string_view, int) {
    DrawNextDance(animator);
    ks::Log::Info("OnStateMachineExit");
}
