// The base of the ragdoll contestants: the same move events, name tags, bullet death and win
// walk as the main contestants, but the body is an active ragdoll. The contestant moves by
// writing the control state (move vector, look-at point) that the rig's character controller
// reads, and the rig's balance behaviour calls its six balance operations by name.
//
// The contestant's object is a child of the object that holds its whole rig; hiding and
// showing the contestant hides and shows that parent, and its number is the parent's place
// among its siblings.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "characters/CharacterBaseData.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/events/EventBus.h"
#include "platform/ragdoll/ThirdPersonControl.h"

namespace ks {
class Rigidbody;
class Animator;
class Text;
class RagdollRig;
class BalanceBehaviour;
struct Material;
}  // namespace ks
class AdminController;

class CharacterHumanBase : public ks::ThirdPersonControl {
    KS_COMPONENT(CharacterHumanBase, ks::ThirdPersonControl)

  public:
    std::shared_ptr<CharacterBaseData> baseData;
    static inline const std::string MoveSpeedAnim = "MoveSpeed";
    static inline const std::string DeathAnim = "Death";
    static inline const std::string MoveOverAnim = "MoveOver";
    static inline const std::string WinAnim = "Win";
    ks::Ref<ks::Rigidbody> rigid;
    ks::Vec3 moveDir{0};
    ks::Ref<ks::Animator> anim;
    bool isResetAnim = false;
    bool isMoving = false;
    bool isDeath = false;
    bool isWin = false;
    bool isCanMove = false;

  private:
    std::function<void(void*)> _OnStartMove;
    std::function<void(void*)> _OnContinueMove;
    std::function<void(void*)> _OnPauseMove;
    std::function<void(void*)> _OnFrighten;

  public:
    ks::Ref<ks::Text> nameText;
    ks::Ref<ks::Text> indexText;
    ks::Ref<AdminController> adminController;
    float scaleSpeed = 0;
    ks::Ref<ks::RagdollRig> ragdollRig;
    std::shared_ptr<ks::Material> deadMat;
    std::shared_ptr<ks::Material> normalMat;
    bool isTempDeath = false;
    ks::Ref<ks::BalanceBehaviour> balanceBehaviour;

    // The animation state the rig's character controller plays while it walks and stands.
    static inline const std::string GroundedState = "Grounded Directional";

    // ---- virtual operations, in slot order ----
    void Start() override;   // the creation step
    void Update() override;  // does nothing: only the operations below write the control state
    virtual void OnStartMove();
    virtual void OnContinueMove();
    virtual void OnPauseMove();
    virtual void OnFrighten();
    virtual void Death(bool isRemoveCharbaseFromRemaining);
    virtual void OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining);
    virtual void PrepareDeath();
    virtual bool MoveCondition();
    virtual void Win();
    virtual void MoveToEndTarget();
    virtual void RotateAndDancing();
    virtual void ResetState();
    virtual void InactiveState();
    virtual void ActiveState();
    virtual void OnGetUpProne();
    virtual void OnGetUpSupine();
    virtual void OnLoseBalance();
    virtual void OnLoseBalanceFromRig();
    virtual void OnLoseBalanceFromGetUp();
    virtual void OnRegainBalance();

    // ---- non-virtual ----
    void RegisterEventStartMove();
    void RemoveEventStartMove();
    void InitName();
    void OnEnable() override;
    void OnDisable() override;

  protected:
    ks::Routine DelayDeath();
    ks::Routine DelayWin();
    // The tuning asset, or a fresh one's defaults when none is set.
    [[nodiscard]] const CharacterBaseData& Tuning() const;
    // The designer's references, or what the hierarchy holds when they are empty (before the
    // creation step has run, say, when the crowd manager lines the crowd up first).
    [[nodiscard]] ks::Animator* Anim() const;
    [[nodiscard]] ks::RagdollRig* Rig() const;
    [[nodiscard]] ks::BalanceBehaviour* Balance() const;
    // `v` flattened onto the plane across the character's up direction, as a unit vector.
    [[nodiscard]] ks::Vec3 AcrossUp(ks::Vec3 v) const;
    void SetAnimInt(const std::string& name, int value);
    void PlayGrounded();

  private:
    void ApplyMaterial(const std::shared_ptr<ks::Material>& mat);
    ks::EventToken startMoveToken_, continueMoveToken_, pauseMoveToken_, frightenToken_;
};
