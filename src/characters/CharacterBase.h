// The base of every non-ragdoll contestant: state flags, animation parameters, the referee's
// move events, death by pooled bullet, the win walk and dance, bumps, and the moving test.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "characters/CharacterBaseData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/events/EventBus.h"

namespace ks {
class Rigidbody;
class Animator;
class Text;
struct Material;
}  // namespace ks
class AdminController;

class CharacterBase : public ks::Component {
    KS_COMPONENT(CharacterBase, ks::Component)

  public:
    // Animation parameter names.
    static inline const std::string MoveSpeedAnim = "MoveSpeed";
    static inline const std::string DeathAnim = "Death";
    static inline const std::string MoveOverAnim = "MoveOver";
    static inline const std::string WinAnim = "Win";
    static inline const std::string TumbleAnim = "Tumble";
    static inline const std::string SitAnim = "Sit";
    static inline const std::string JumpAnim = "Jump";
    static inline const std::string FallingDownAnim = "FallingDown";

    std::shared_ptr<CharacterBaseData> baseData;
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
    bool isPauseMove = false;
    std::shared_ptr<ks::Material> deadMat;
    std::shared_ptr<ks::Material> normalMat;
    bool isTempDeath = false;
    int rankId = 0;
    bool isFalling = false;

  private:
    ks::Vec3 pausePos{0};

  public:
    // ---- virtual operations, in slot order ----
    void Start() override;
    virtual void OnStartMove();
    virtual void OnContinueMove();
    virtual void OnPauseMove();
    virtual void OnFrighten();
    virtual void Death(bool isRemoveCharbaseFromRemaining);
    virtual void OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining);
    virtual void PrepareDeath();
    virtual bool MoveCondition();
    virtual void Win(int rankId);
    virtual void WinBridge();
    virtual void MoveToEndTarget(float minOffsetY, float maxOffsetY);
    virtual void DancingFinish();
    virtual void ResetState();
    virtual void InitName();
    void OnCollisionEnter(const ks::Collision& collision) override;
    virtual void Falling(ks::Vec3 dir, bool isAddForce);
    virtual void EndFalling();
    virtual bool Moving();
    virtual void BreakGlass();
    virtual void Jump();
    virtual void SetIdleAfterJumping();

    // ---- non-virtual ----
    void RegisterEventStartMove();
    void RemoveEventStartMove();
    void SetTriggerSit();
    void OnEnable() override;
    void OnDisable() override;

    // The recorded standing spot (read by tests and the inspector).
    [[nodiscard]] ks::Vec3 GetPausePos() const { return pausePos; }

  protected:
    // The number label text: the sibling index plus 100, at least three digits.
    [[nodiscard]] std::string IndexLabel() const;
    // The object of `anim` (the animated body), or null before start.
    [[nodiscard]] ks::GameObject* AnimatedBody() const;
    // The first child of the root, or null.
    [[nodiscard]] ks::Transform* FirstChild() const;
    void SetAnimFloat(const std::string& name, float value);
    void SetAnimInt(const std::string& name, int value);
    void SetAnimBool(const std::string& name, bool value);
    [[nodiscard]] float GetAnimFloat(const std::string& name) const;
    // Turns the root to look along the unit vector of `dir` (nothing for a zero vector).
    void LookAlong(ks::Vec3 dir);
    void SetVelocity(ks::Vec3 v);
    [[nodiscard]] ks::Vec3 Velocity() const;

  private:
    ks::Routine DelayPrepareDeath();
    void ApplyMaterial(const std::shared_ptr<ks::Material>& mat);
    ks::EventToken startMoveToken_, continueMoveToken_, pauseMoveToken_, frightenToken_;
};
