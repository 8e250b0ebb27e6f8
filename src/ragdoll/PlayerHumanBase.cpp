// Joystick steering through the control state, the finish trigger, the win and lose hand-over,
// and the two testing keys.
#include "ragdoll/PlayerHumanBase.h"

#include "gameflow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "shared/Tags.h"

void PlayerHumanBase::Awake() {
    Instance = this;
}

void PlayerHumanBase::Start() {
    CharacterHumanBase::Start();
    // Remembers where the joystick's background rests so that ResetState can put it back. Without
    // a stick or background the origin stays at its default of zero.
    if (ks::Joystick* stick = joyInput.get())
        if (ks::RectTransform* bg = stick->background()) joystickOrigin = bg->anchoredPosition();
    InitName();
}

void PlayerHumanBase::Update() {
    // The testing keys sit outside the move condition, so they also work while steering is
    // blocked.
    if (MoveCondition()) Steer();
    TestingKeys();
}

// Any deflection past the dead zone walks at full speed, whatever its length.
void PlayerHumanBase::Steer() {
    ks::Joystick* stick = joyInput.get();
    // A missing joystick reads as a centred one, so the player stops instead of keeping its last
    // direction.
    const float h = stick ? stick->Horizontal() : 0.0f;
    const float v = stick ? stick->Vertical() : 0.0f;
    moveDir = ks::Vec3(h, 0, v);
    // The test for a non-zero axis still matters when reachJoystickDistance is 0, because a
    // centred stick would then pass the length test and AcrossUp would have no direction to turn
    // into a unit vector. With a threshold of 0.1 and upright on level ground, a stick at (0.3,
    // 0.4) has length 0.5 and becomes the direction (0.6, 0.8).
    if ((h != 0 || v != 0) && ks::math::Length(moveDir) >= Tuning().reachJoystickDistance) {
        moveDir = AcrossUp(moveDir);
        ks::Log::Warning(ks::PrefixedNumber("moveDir.magnitude = ", ks::math::Length(moveDir)));
        moveVector = moveDir * Tuning().speedMove;
        // The control state wants a point, not a direction, so this one lies one unit ahead of the
        // body.
        lookAtPoint = transform().position() + moveDir;
        isResetAnim = false;
        isMoving = true;
    } else if (!isResetAnim) {
        // Runs on each centred frame while isResetAnim is false. Once that flag is set elsewhere,
        // this branch leaves the move vector alone until the stick is deflected again.
        isMoving = false;
        moveVector = ks::Vec3(0);
    }
}

void PlayerHumanBase::TestingKeys() {
    const ks::Input* input = world().FindService<ks::Input>();
    if (!input) return;
    if (input->GetKeyDown(ks::Key::D)) {
        // Stops this component's waiting routines first, so that a delayed step begun earlier does
        // not act on the body after the key has changed its state.
        StopAllRoutines();
        if (ks::RagdollRig* rig = Rig()) rig->Kill();
    }
    if (input->GetKeyDown(ks::Key::R)) {
        StopAllRoutines();
        ks::RagdollRig* rig = Rig();
        if (rig) rig->SetState(ks::RagdollState::Alive);
        PlayGrounded();
        if (ks::BalanceBehaviour* balance = Balance())
            balance->SetState(ks::BalanceState::Balanced);
        if (rig) rig->Teleport(ks::Vec3(0), ks::math::Identity(), true);
    }
}

bool PlayerHumanBase::MoveCondition() {
    return CharacterHumanBase::MoveCondition();
}

void PlayerHumanBase::OnStartMove() {
    CharacterHumanBase::OnStartMove();
    // Set after the base call, so the flag ends up true whatever the base does with it.
    isCanMove = true;
}

void PlayerHumanBase::OnContinueMove() {
    CharacterHumanBase::OnContinueMove();
}

void PlayerHumanBase::OnTriggerEnter(ks::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::FinishLine)) return;
    ks::Log::Error("WIn ne");
    Win();
}

void PlayerHumanBase::Win() {
    // The finish trigger can fire more than once, and this keeps the win screen to one showing. It
    // relies on the base Win to set isWin, which this class does not set itself.
    if (isWin) return;
    CharacterHumanBase::Win();
    isCanMove = false;
    MoveToEndTarget();
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowWin();
}

void PlayerHumanBase::OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining) {
    // Tested before the base call so that a further bullet on a dead player does not bring up the
    // lose screen again.
    if (isDeath) return;
    CharacterHumanBase::OnBulletMoveComplete(isRemoveCharbaseFromRemaining);
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowLose();
}

void PlayerHumanBase::ResetState() {
    CharacterHumanBase::ResetState();
    transform().SetPosition(ks::Vec3(0));
    transform().SetEulerAngles(ks::Vec3(0));
    if (ks::Joystick* stick = joyInput.get()) {
        if (ks::RectTransform* bg = stick->background()) {
            bg->gameObject().SetActive(true);
            // Uses the place recorded in Start, so a reset before Start would move the background
            // to the zero origin.
            bg->SetAnchoredPosition(joystickOrigin);
        }
    }
    InitName();
}

KS_REFLECT(PlayerHumanBase) {
    using P = PlayerHumanBase;
    t.Field("joyInput", &P::joyInput);
    t.Field("isSpeedDown", &P::isSpeedDown);
    t.Field("joystickOrigin", &P::joystickOrigin);
}
