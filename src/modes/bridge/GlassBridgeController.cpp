// The glass bridge flow: camera poses, the showing of the holding panels one pair a second, the
// jumps with their landings, the final jump to the end point and the time-out.
#include "modes/bridge/GlassBridgeController.h"

#include <string>

#include "audiofx/SoundManager.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "modes/bridge/Glass.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Joystick.h"

void GlassBridgeController::OnEnable() {
    // A visit begins afresh: whatever the last one ended in (a fall leaves isJumping set, a
    // finished play leaves isCanMove set), jumps wait for play to open again, and every panel
    // broken last time is shown again (each panel puts itself back in its creation pose).
    isJumping = false;
    isCanMove = false;
    isPlayOver = false;
    for (const auto& ref : glasses)
        if (Glass* glass = ref.get()) glass->gameObject().SetActive(true);
    if (PlayerBase* player = playerBase.get()) player->SetIdleAfterJumping();
}

void GlassBridgeController::OnDisable() {
    jumpIndex = 0;
    SetControlsActive(false);
    // A jump still in the air would otherwise land on a bridge that is no longer shown.
    world().tweens().Kill(JumpTweenId());
    // The fall pose holds until the body runs again: a player who fell through the glass stands
    // up as the bridge is left, instead of falling on at the start of the next mode.
    if (PlayerBase* player = playerFell_ ? playerBase.get() : nullptr)
        if (ks::Animator* body = player->anim.get()) body->Restart();
    playerFell_ = false;
}

void GlassBridgeController::InitState() {
    if (!gameManager) gameManager = GameManager::Instance.get();
    if (!playerBase) playerBase = PlayerBase::Instance.get();
    if (CharacterManager* crowd = CharacterManager::Instance.get())
        crowd->OrderCharacter_GlassBrideMode(characterPos, characterRemainingNum, kPlatformHeight);
    GameManager* gm = gameManager.get();
    if (gm) gm->SettingCameraView(initCmTran);
    Invoke("SettingCameraViewGlassCanWalk", delayViewGlassCanWalk);
    if (gm) gm->SetTimeIntoText(totalTime);
}

void GlassBridgeController::SettingCameraViewGlassCanWalk() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // The panels are shown to a player who is looking: while the tutorial overlay is still up,
    // the showing waits for its tap.
    if (gm->tutorialText && gm->tutorialText->activeInHierarchy()) {
        Invoke("SettingCameraViewGlassCanWalk", kTutorialPollSeconds);
        return;
    }
    ks::Ref<GlassBridgeController> self(this);
    gm->SettingCameraView(viewGlassCanWalkCmTran, [self] {
        // The camera move outlives the mode when it is left meanwhile.
        if (auto* c = self.get(); c && c->isActiveAndEnabled())
            c->CompleteViewGlassCanWalkCallback();
    });
}

void GlassBridgeController::CompleteViewGlassCanWalkCallback() {
    StartRoutine(StartRandomGlassCanWalk());
}

ks::Routine GlassBridgeController::StartRandomGlassCanWalk() {
    const size_t pairs = glasses.size() / 2;
    for (size_t k = 0; k < pairs; ++k) {
        const size_t holding = 2 * k + static_cast<size_t>(world().random().Range(0, 1));
        const size_t breaking = holding % 2 == 0 ? holding + 1 : holding - 1;
        if (Glass* g = glasses[holding].get()) g->CanMove();
        if (Glass* g = glasses[breaking].get()) g->CanBreak();
        co_await ks::Wait::Seconds(1);
        if (Glass* g = glasses[holding].get()) g->ResetColor();
    }
    GameManager* gm = gameManager.get();
    if (!gm) co_return;
    ks::Ref<GlassBridgeController> self(this);
    gm->SettingCameraView(followPlayerCmTran, [self] {
        if (auto* c = self.get(); c && c->isActiveAndEnabled()) c->StartMove();
    });
}

void GlassBridgeController::StartMove() {
    isCanMove = true;
    if (GameManager* gm = gameManager.get()) {
        ks::Ref<GlassBridgeController> self(this);
        gm->CountdownPlayGame([self] {
            if (auto* c = self.get()) c->FinishPlayTime();
        });
    }
    SetControlsActive(true);
}

void GlassBridgeController::FinishPlayTime() {
    // Everyone left on the bridge is shot: no jump may start, nor a button stay on screen under
    // the lose popup.
    EndPlay();
    if (CharacterManager* crowd = CharacterManager::Instance.get())
        crowd->KillAllCharacter(characterRemainingNum);
}

void GlassBridgeController::Jump(int dir) {
    if (isJumping || !isCanMove || isPlayOver || IsPlayerOut()) return;
    if (dir != 0 && dir != 1) {
        ks::Log::Warning("GlassBridgeController: jump direction " + std::to_string(dir) +
                         " is neither 0 nor 1; ignored");
        return;
    }
    const size_t target = 2 * static_cast<size_t>(jumpIndex) + static_cast<size_t>(dir);
    // Past the last pair (or on a bridge shorter than five pairs) there is no panel to jump to.
    if (jumpIndex < 0 || target >= glasses.size()) return;
    Glass* glass = glasses[target].get();
    PlayerBase* player = playerBase.get();
    if (!glass || !player) return;

    isJumping = true;
    player->Jump();
    ks::Ref<GlassBridgeController> self(this);
    ks::Ref<Glass> landing(glass);
    ks::Tweens::Jump(player->transform(), glass->transform().position(), jumpPower, jumpDuration)
        .SetId(JumpTweenId())
        .OnComplete([self, landing] {
            if (auto* c = self.get()) c->Land(landing.get());
        });
}

void GlassBridgeController::Land(Glass* glass) {
    PlayerBase* player = playerBase.get();
    if (glass && glass->isCanBreak) {
        FallThrough(*glass, player);
        return;
    }
    // The arc is the tween's alone: the speed gravity gave the body in the air is not carried
    // into the landing, where it would push the body into the thin glass.
    SetPlayerVelocity(ks::Vec3(0));
    PlayHitGlass();
    if (player) player->SetIdleAfterJumping();
    // Play ended while the player was in the air (the time-out): the landing counts for nothing.
    if (isPlayOver) return;
    isJumping = false;
    jumpIndex += 1;
    if (jumpIndex == kPairsToWin) JumpToWin();
}

void GlassBridgeController::FallThrough(Glass& glass, PlayerBase* player) {
    // isJumping stays set as well: the player is falling and no further jump is taken.
    EndPlay();
    playerFell_ = true;
    glass.BreakGlass();
    // The body goes on down at the speed its arc came down with, straight through the hole.
    const float arcDescent = jumpDuration > 0 ? 4 * jumpPower / jumpDuration : 0;
    SetPlayerVelocity(ks::Vec3(0, -arcDescent, 0));
    if (player) {
        // The jump ends where the fall begins, and is not taken up again once the body stands
        // in a later mode.
        player->SetIdleAfterJumping();
        player->BreakGlass();
    }
    ShowFall(glass);
}

void GlassBridgeController::ShowFall(const Glass& glass) {
    GameManager* gm = gameManager.get();
    if (!gm || fallCmTran.fov <= 0) return;
    CameraTransform pose = fallCmTran;
    pose.followOffset += glass.transform().position();
    gm->SettingCameraView(pose, nullptr);
}

void GlassBridgeController::JumpToWin() {
    EndPlay();
    PlayerBase* player = playerBase.get();
    ks::Transform* end = endPoint.get();
    if (!player || !end) return;
    ks::Ref<GlassBridgeController> self(this);
    ks::Tweens::Jump(player->transform(), end->position(), jumpPower, jumpDuration)
        .SetId(JumpTweenId())
        .OnComplete([self] {
            if (auto* c = self.get()) c->LandOnEndPoint();
        });
}

void GlassBridgeController::LandOnEndPoint() {
    PlayHitGlass();
    if (PlayerBase* player = playerBase.get()) {
        SetPlayerVelocity(ks::Vec3(0));
        player->SetIdleAfterJumping();
        player->WinBridge();
    }
    if (GameManager* gm = gameManager.get()) gm->SettingCameraView(winCmTran, nullptr);
}

void GlassBridgeController::EndPlay() {
    isPlayOver = true;
    SetControlsActive(false);
}

bool GlassBridgeController::IsPlayerOut() const {
    const PlayerBase* player = playerBase.get();
    return !player || player->isDeath || player->isTempDeath || player->isWin;
}

void GlassBridgeController::SetPlayerVelocity(ks::Vec3 velocity) {
    PlayerBase* player = playerBase.get();
    if (ks::Rigidbody* body = player ? player->rigid.get() : nullptr) body->SetVelocity(velocity);
}

void GlassBridgeController::SetControlsActive(bool active) {
    if (ks::GameObject* controls = controlButton.get()) controls->SetActive(active);
    // The jump controls draw beneath the screen's own popups and panels, where the player's stick
    // would take their taps: the stick, which steers nothing on the bridge, rests meanwhile.
    if (PlayerBase* player = playerBase.get())
        if (ks::Joystick* stick = player->joyInput.get()) stick->SetEnabled(!active);
}

void GlassBridgeController::PlayHitGlass() {
    if (auto* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(SingleSoundFx::HitGlass, false);
}

int GlassBridgeController::JumpTweenId() const {
    return gameObject().GetInstanceID();
}

KS_REFLECT(GlassBridgeController) {
    using C = GlassBridgeController;
    t.Field("totalTime", &C::totalTime);
    t.Field("initCmTran", &C::initCmTran);
    t.Field("delayViewGlassCanWalk", &C::delayViewGlassCanWalk);
    t.Field("viewGlassCanWalkCmTran", &C::viewGlassCanWalkCmTran);
    t.Field("followPlayerCmTran", &C::followPlayerCmTran);
    t.Field("winCmTran", &C::winCmTran);
    t.Field("gameManager", &C::gameManager);
    t.Field("isCanMove", &C::isCanMove);
    t.Field("glasses", &C::glasses);
    t.Field("characterRemainingNum", &C::characterRemainingNum);
    t.Field("characterPos", &C::characterPos);
    t.Field("jumpIndex", &C::jumpIndex);
    t.Field("playerBase", &C::playerBase);
    t.Field("isJumping", &C::isJumping);
    t.Field("jumpPower", &C::jumpPower);
    t.Field("jumpDuration", &C::jumpDuration);
    t.Field("endPoint", &C::endPoint);
    t.Field("controlButton", &C::controlButton);
    t.Field("cameraTransformEditor", &C::cameraTransformEditor);
    t.Field("fallCmTran", &C::fallCmTran);
    t.Field("isPlayOver", &C::isPlayOver);
    t.Method("InitState", &C::InitState);
    t.Method("SettingCameraViewGlassCanWalk", &C::SettingCameraViewGlassCanWalk);
    t.Method("CompleteViewGlassCanWalkCallback", &C::CompleteViewGlassCanWalkCallback);
    t.Method("StartMove", &C::StartMove);
    t.Method("FinishPlayTime", &C::FinishPlayTime);
    t.Method("Jump", &C::Jump);
    t.Method("JumpToWin", &C::JumpToWin);
}
