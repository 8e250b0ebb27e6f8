/*
 * Clears the flag on the way out, so a later warning has to set it again.
 */
#include "gameflow/WarningSm.h"

#include "platform/animation/Animator.h"

void WarningSm::OnStateExit(ks::Animator& animator, const ks::AnimatorStateInfo&, int) {
    animator.SetBool("Active", false);
}
