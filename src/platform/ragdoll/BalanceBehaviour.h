// BalanceBehaviour: decides how hard an active-ragdoll rig's muscles work. Balanced, the body
// follows its animated pose at full strength. A hit or a push at least `impactThreshold` fast,
// or the chest thrown more than `maxPoseError` off its pose (a trip, a wall, a kill), loses the
// balance: the body goes limp and falls. Once it has lain at rest for `restTime` it gets up,
// face down (prone) or on its back (supine) as it lies, the muscles coming back over
// `getUpTime`, and it is balanced again when the pose is reached.
//
// At those moments it calls, by name, the operation of that name on every component of
// `callbackReceiver` (the rig's target object when that is empty): "OnLoseBalance" after a
// hit or a push, "OnLoseBalanceFromRig" when the rig itself threw it off (pose error, death,
// going passive), "OnLoseBalanceFromGetUp" for any loss while getting up, "OnGetUpProne" or
// "OnGetUpSupine" as it starts to get up, and "OnRegainBalance" when it stands again.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {

class RagdollRig;

enum class BalanceState : int32_t { Balanced, Unbalanced, GettingUp };

class BalanceBehaviour final : public Component {
    KS_COMPONENT(BalanceBehaviour, Component)

  public:
    static constexpr std::string_view kOnLoseBalance = "OnLoseBalance";
    static constexpr std::string_view kOnLoseBalanceFromRig = "OnLoseBalanceFromRig";
    static constexpr std::string_view kOnLoseBalanceFromGetUp = "OnLoseBalanceFromGetUp";
    static constexpr std::string_view kOnGetUpProne = "OnGetUpProne";
    static constexpr std::string_view kOnGetUpSupine = "OnGetUpSupine";
    static constexpr std::string_view kOnRegainBalance = "OnRegainBalance";

    // ---- designer values ------------------------------------------------------------------
    float impactThreshold = 2.5f;  // metres per second of a hit or a push that knocks it over
    float maxPoseError = 0.4f;     // metres the chest may stray from its pose
    float restTime = 0.6f;         // seconds at rest on the ground before getting up
    float maxLieTime = 4;          // seconds down after which it gets up even if it never rests
    float getUpTime = 1.2f;        // seconds the muscles take to come back while getting up
    float getUpGrace = 1.5f;       // seconds after that to reach the pose, or it falls again
    Ref<GameObject> callbackReceiver;

    [[nodiscard]] BalanceState state() const { return state_; }
    // Balanced is the normal state: the body is set straight into its pose and stands.
    void SetState(BalanceState state);
    [[nodiscard]] float stateTime() const { return stateTime_; }

    // ---- called by the rig ----------------------------------------------------------------
    // One fixed step: judges the balance and answers the muscles' strength, 0 to 1.
    float Step(RagdollRig& rig, float dt);
    // Something struck a body of the rig at `speed`; judged at the next step.
    void NoteImpact(float speed);

  private:
    enum class Cause { Impact, Rig };
    [[nodiscard]] RagdollRig* Rig() const;
    void LoseBalance(Cause cause);
    void StartGetUp(RagdollRig& rig);
    void Enter(BalanceState state);
    void Call(std::string_view operation);

    BalanceState state_ = BalanceState::Balanced;
    float stateTime_ = 0;
    float restClock_ = 0;
    float impact_ = 0;
};

}  // namespace ks

#include "platform/core/ReflectionDecl.h"
KS_ENUM_NAMES(ks::BalanceState, "Balanced", "Unbalanced", "GettingUp")
