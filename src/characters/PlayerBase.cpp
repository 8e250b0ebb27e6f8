// The player: joystick steering (speed grows with the square of the deflection), a single
// short slow-down on release, the finish trigger and the win and lose hand-over.
#include "characters/PlayerBase.h"

#include <algorithm>

#include "gameflow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shared/Tags.h"

namespace {

// Reached from Win and WinBridge; without a GameManager instance it does nothing, as does
// ShowLose.
void ShowWin() {
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowWin();
}
void ShowLose() {
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowLose();
}

}  // namespace

void PlayerBase::Awake() {
    Instance = this;
}

void PlayerBase::Start() {
    CharacterBase::Start();
    // The joystick background's resting place is noted here because ResetState puts it back there.
    // Before Start has run, joystickOrigin is still zero.
    if (ks::Joystick* stick = joyInput.get())
        if (ks::RectTransform* bg = stick->background()) joystickOrigin = bg->anchoredPosition();
    // Steering multiplies by this copy and not by scaleSpeed itself, because the slow-down in
    // Update runs scaleSpeed down to 0.
    tempScaleSpeed = scaleSpeed;
}

void PlayerBase::Update() {
    // This development key turns the player and its animated body to face straight ahead. It is
    // read before the move check, so it also works while the player may not move.
    if (auto* input = world().FindService<ks::Input>(); input && input->GetDevKeyDown(ks::Key::A)) {
        transform().SetEulerAngles(ks::Vec3(0));
        if (ks::GameObject* body = AnimatedBody())
            body->transform().SetLocalEulerAngles(ks::Vec3(0));
    }
    if (!MoveCondition()) return;

    ks::Joystick* stick = joyInput.get();
    const float h = stick ? stick->Horizontal() : 0.0f;
    const float v = stick ? stick->Vertical() : 0.0f;
    moveDir = ks::Vec3(h, 0, v);
    const float deflection = ks::math::Length(moveDir);
    const float speedMove = baseData ? baseData->speedMove : CharacterBaseData{}.speedMove;
    const float reach =
        baseData ? baseData->reachJoystickDistance : CharacterBaseData{}.reachJoystickDistance;

    // Deflections shorter than reach count as a release. The separate test for a non-zero stick
    // matters when reach is 0: without it a centred stick would pass as running and the slow-down
    // would never start.
    if ((h != 0 || v != 0) && deflection >= reach) {
        // moveDir already has the length of the deflection, so multiplying by deflection again
        // squares it: a stick pushed halfway, at 0.5, gives 0.25 of the full speed.
        SetVelocity(moveDir * speedMove * deflection * tempScaleSpeed);
        LookAlong(moveDir);
        SetAnimFloat(MoveSpeedAnim, deflection);
        // Arms the slow-down below. It is cleared when the slow-down starts, so the frames that
        // follow with the stick at rest do not start another.
        isResetAnim = true;
        isMoving = true;
        return;
    }

    // Nothing to slow down if the player has not run since the last release, and a player who has
    // won starts no slow-down.
    if (!isResetAnim || isWin) return;
    // The slow-down, started once per release: from the speed the player ran at to a standstill
    // in 0.1 s, along the stick's current direction (a released stick stops the body at once).
    // It eases down from the running speed and never above it: doubling it, or scaling the
    // measured speed by `speedMove` once more, would make a partial release a sprint.
    isResetAnim = false;
    const float currentMoveSpeed = GetAnimFloat(MoveSpeedAnim);
    // An earlier slow-down may have left scaleSpeed at 0, so it is restored before the tween
    // starts from it.
    scaleSpeed = tempScaleSpeed;
    const float runSpeed = speedMove * std::max(0.0f, tempScaleSpeed);
    // The measured speed is capped at the running speed: with speedMove 4 and tempScaleSpeed 1, a
    // body measured at 5 starts slowing from 4. A negative tempScaleSpeed counts as 0.
    const float currentVelo = std::min(ks::math::Length(Velocity()), runSpeed);
    const float startScale = scaleSpeed;
    ks::Ref<PlayerBase> self(this);
    // The tween drives scaleSpeed itself, and each update turns it into the fraction still left:
    // from a start of 2, a value of 0.5 leaves 0.25 of both the velocity and the animation speed.
    // A start of 0 gives 0 and avoids the division. The callbacks hold a Ref and check it, since
    // they run after this call has returned. isMoving stays true until the tween completes.
    ks::Tweens::Field(*this, &PlayerBase::scaleSpeed, 0.0f, 0.1f)
        .SetEase(ks::Ease::Linear)
        .SetId(gameObject().GetInstanceID())
        .OnUpdate([self, currentMoveSpeed, currentVelo, startScale] {
            PlayerBase* p = self.get();
            if (!p) return;
            ks::Log::Info(ks::PrefixedNumber("Giảm n = ", p->scaleSpeed));
            const float left =
                startScale > 0 ? std::clamp(p->scaleSpeed / startScale, 0.0f, 1.0f) : 0.0f;
            p->SetVelocity(ks::math::Normalized(p->moveDir) * currentVelo * left);
            p->LookAlong(p->moveDir);
            p->SetAnimFloat(MoveSpeedAnim, left * currentMoveSpeed);
        })
        .OnComplete([self] {
            if (PlayerBase* p = self.get()) p->isMoving = false;
        });
}

// Adds to the base rule that a falling player cannot steer. While this is false Update returns
// early, so moveDir keeps its last value and no slow-down is started.
bool PlayerBase::MoveCondition() {
    return CharacterBase::MoveCondition() && !isFalling;
}

void PlayerBase::OnStartMove() {
    CharacterBase::OnStartMove();
    isCanMove = true;
    const CharacterBaseData tuning = baseData ? *baseData : CharacterBaseData{};
    // The player takes the middle of the tuning range: bounds of 0.8 and 1.2 give 1.0. Without
    // baseData the defaults of CharacterBaseData are used.
    scaleSpeed = (tuning.minScaleSpeed + tuning.maxScaleSpeed) * 0.5f;
}

void PlayerBase::OnContinueMove() {
    const CharacterBaseData tuning = baseData ? *baseData : CharacterBaseData{};
    scaleSpeed = (tuning.minScaleSpeed + tuning.maxScaleSpeed) * 0.5f;
    const ks::Vec3 p = transform().position();
    // Puts the player back at height 0 where it stands, keeping x and z, and clears any offset the
    // animated body has gathered from it.
    transform().SetPosition(ks::Vec3(p.x, 0, p.z));
    if (ks::GameObject* body = AnimatedBody()) body->transform().SetLocalPosition(ks::Vec3(0));
}

void PlayerBase::OnTriggerEnter(ks::Collider& other) {
    if (other.gameObject().CompareTag(Tags::FinishLine)) Win(0);
}

void PlayerBase::Win(int rank) {
    // Checked before the base call, so a body that dies and then touches the finish line does not
    // win, and a player who has already won is not handed over again.
    if (isWin || isDeath) return;
    CharacterBase::Win(rank);
    isMoving = false;
    isCanMove = false;
    MoveToEndTarget(1, 1.5f);
    rankId = rank;
    ShowWin();
}

void PlayerBase::WinBridge() {
    if (isWin || isDeath) return;
    CharacterBase::WinBridge();
    isMoving = false;
    isCanMove = false;
    DancingFinish();
    ShowWin();
}

void PlayerBase::OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining) {
    // A player already dead is skipped, so a further bullet does not bring up the lose screen
    // again.
    if (isDeath) return;
    CharacterBase::OnBulletMoveComplete(isRemoveCharbaseFromRemaining);
    ShowLose();
}

void PlayerBase::ResetState() {
    // The base state is reset first, then the player's own: place, heading, joystick, label and
    // body. The joystick background is switched on again as well as moved, in case it was hidden
    // when the round ended.
    CharacterBase::ResetState();
    transform().SetPosition(resetPosition);
    transform().SetEulerAngles(ks::Vec3(0));
    if (ks::Joystick* stick = joyInput.get()) {
        if (ks::RectTransform* bg = stick->background()) {
            bg->gameObject().SetActive(true);
            bg->SetAnchoredPosition(joystickOrigin);
        }
    }
    InitName();
    if (ks::Transform* body = FirstChild()) {
        body->SetLocalPosition(ks::Vec3(0));
        body->SetLocalEulerAngles(ks::Vec3(0));
    }
}

void PlayerBase::InitName() {
    if (ks::Text* label = indexText.get()) label->SetText(IndexLabel());
}

void PlayerBase::BreakGlass() {
    CharacterBase::BreakGlass();
    ShowLose();
}

KS_REFLECT(PlayerBase) {
    using P = PlayerBase;
    t.Field("joyInput", &P::joyInput);
    t.Field("resetPosition", &P::resetPosition);
    t.Field("tempScaleSpeed", &P::tempScaleSpeed);
    t.Field("joystickOrigin", &P::joystickOrigin);
}
