// StateMachineBehaviour: game code attached to an animator state, called as the state is
// entered, stepped and left. A controller is shared by every animator that uses it, so a
// behaviour keeps no per-animator state; it reads and writes the animator it is handed.
#pragma once

#include <string_view>

namespace ks {

class Animator;

// What a behaviour learns about the state it belongs to.
struct AnimatorStateInfo {
    std::string_view name;
    int stateIndex = -1;
    float length = 0;          // clip length in seconds
    float normalizedTime = 0;  // the integer part counts completed loops
    float speed = 1;           // state speed times its multiplier parameter
    bool loop = false;
    [[nodiscard]] bool IsName(std::string_view n) const { return name == n; }
};

class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    // Entered (by a transition, Play, or the restart of a newly shown animator).
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    // Every step the state is current, after its time has advanced and its events fired.
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    // Every step, after OnStateUpdate: where root motion is applied.
    virtual void OnStateMove(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    // The state was left for one outside its state machine (AnimatorState::stateMachine);
    // called after OnStateExit.
    virtual void OnStateMachineExit(Animator&, std::string_view /*stateMachine*/,
                                    int /*layerIndex*/) {}
};

}  // namespace ks
