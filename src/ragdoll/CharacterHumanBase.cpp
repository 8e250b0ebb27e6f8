// The ragdoll contestant base: event registration, bullet death that lets the body go limp,
// the win walk and dance, reset and visibility of the whole rig, and the balance callbacks.
#include "ragdoll/CharacterHumanBase.h"

#include <cstdio>
#include <vector>

#include "audiofx/ObjectPooling.h"
#include "audiofx/SoundManager.h"
#include "characters/RandomName.h"
#include "modes/light/AdminController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/ThirdPersonCharacter.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "ragdoll/CharacterHumanManager.h"
#include "shared/EventID.h"
#include "shared/Tags.h"

// ---- creation and registration ------------------------------------------------------------

void CharacterHumanBase::Start() {
    rigid = GetComponent<ks::Rigidbody>();
    // Anim() falls back to the first child's animator; storing the result spares later calls that
    // search.
    anim = Anim();
    adminController = AdminController::GetInstance();
    scaleSpeed = world().random().Range(0.4f, 1.0f);
    // A rig or balance behaviour that is already assigned is kept. The rig is resolved first
    // because Balance() goes through it.
    if (!ragdollRig) ragdollRig = Rig();
    if (!balanceBehaviour) balanceBehaviour = Balance();
}

void CharacterHumanBase::Update() {}

// Registration follows the enabled state, so a disabled contestant receives no move events.
void CharacterHumanBase::OnEnable() {
    RegisterEventStartMove();
}

void CharacterHumanBase::OnDisable() {
    RemoveEventStartMove();
}

// Binds the four move events to the matching methods. Each handler is stored in a reflected field
// as well as handed to the bus, and its token is kept for RemoveEventStartMove.
void CharacterHumanBase::RegisterEventStartMove() {
    auto& bus = GameEvents(world());
    ks::Ref<CharacterHumanBase> self(this);
    auto bind = [&](EventID id, std::function<void(void*)>& field, ks::EventToken& token,
                    void (CharacterHumanBase::*op)()) {
        // Removing the earlier registration first means that calling this twice still leaves one
        // handler per event, not two.
        bus.Remove(this, id, token);
        // Captures a Ref instead of a bare pointer, so an event that comes after the contestant is
        // gone does nothing. The call through the member pointer is virtual: a bot's own
        // OnStartMove runs, although the base method is named in the binding.
        field = [self, op](void*) {
            if (CharacterHumanBase* c = self.get()) (c->*op)();
        };
        token = bus.Register(this, id, field);
    };
    bind(EventID::StartMove, _OnStartMove, startMoveToken_, &CharacterHumanBase::OnStartMove);
    bind(EventID::ContinueMove, _OnContinueMove, continueMoveToken_,
         &CharacterHumanBase::OnContinueMove);
    bind(EventID::PauseMove, _OnPauseMove, pauseMoveToken_, &CharacterHumanBase::OnPauseMove);
    bind(EventID::Frighten, _OnFrighten, frightenToken_, &CharacterHumanBase::OnFrighten);
}

void CharacterHumanBase::RemoveEventStartMove() {
    auto& bus = GameEvents(world());
    bus.Remove(this, EventID::StartMove, startMoveToken_);
    bus.Remove(this, EventID::ContinueMove, continueMoveToken_);
    bus.Remove(this, EventID::PauseMove, pauseMoveToken_);
    bus.Remove(this, EventID::Frighten, frightenToken_);
    // Cleared tokens keep a later registration from passing the bus a token that has already been
    // removed.
    startMoveToken_ = continueMoveToken_ = pauseMoveToken_ = frightenToken_ = {};
}

// ---- move events ----------------------------------------------------------------------------

void CharacterHumanBase::OnStartMove() {
    isCanMove = true;
    // Brings back a body that OnBulletMoveComplete left in the Dead state. A contestant without a
    // rig is still allowed to move.
    if (ks::RagdollRig* rig = Rig()) {
        rig->SetState(ks::RagdollState::Alive);
        rig->SetMode(ks::RagdollMode::Active);
    }
}

// The base does nothing at these three events; they are bound all the same, so a derived class
// takes part just by overriding them.
void CharacterHumanBase::OnContinueMove() {}
void CharacterHumanBase::OnPauseMove() {}
void CharacterHumanBase::OnFrighten() {}

bool CharacterHumanBase::MoveCondition() {
    // All three have to hold: a winner fails the test even while its end walk is still carrying it
    // forward.
    return !isDeath && isCanMove && !isWin;
}

// ---- death ----------------------------------------------------------------------------------

void CharacterHumanBase::PrepareDeath() {
    // The short random wait in DelayDeath keeps contestants condemned in the same frame from all
    // being shot at the same moment. As it is a routine, StopAllRoutines cancels a death that is
    // still waiting.
    StartRoutine(DelayDeath());
}

ks::Routine CharacterHumanBase::DelayDeath() {
    co_await ks::Wait::Seconds(world().random().Range(0.1f, 0.2f));
    Death(true);
}

// Unlike the main contestants, a winner is shot too.
void CharacterHumanBase::Death(bool isRemoveCharbaseFromRemaining) {
    // Death comes in two stages. isTempDeath is raised when the shot is fired, isDeath only when
    // it lands. This guard keeps a contestant from being shot again while the first bullet is
    // still in flight.
    if (isTempDeath) return;
    if (gameObject().CompareTag(Tags::Player)) ks::Log::Error("=>>>  Player chết nè bà con ơi");
    isTempDeath = true;
    ks::Random& random = world().random();
    const float dx = random.Range(-0.1f, 0.1f);
    const float dy = random.Range(0.5f, 0.8f);
    // The aim point is 0.5 to 0.8 above the contestant's position and up to 0.1 to either side, so
    // the hits do not all fall on one spot.
    const ks::Vec3 target = transform().position() + ks::Vec3(dx, dy, 0);
    ks::Ref<CharacterHumanBase> self(this);
    // Both paths below end in this one callback, so the rest of the death is the same with or
    // without a bullet.
    auto land = [self, isRemoveCharbaseFromRemaining] {
        if (CharacterHumanBase* c = self.get())
            c->OnBulletMoveComplete(isRemoveCharbaseFromRemaining);
    };
    if (auto* pool = ObjectPooling::Instance.get()) {
        pool->StartSpawnBulletHitAttackEffect(target, land);
        return;
    }
    // No bullet pool in this scene: the shot still lands after the bullet's flight time.
    ks::Log::Warning("CharacterHumanBase: no bullet pool; the shot lands without a bullet");
    // Used only as a clock: nothing else reads the value running from 0 to 1, and what counts is
    // the completion after kBulletFlightSeconds. The pointer is shared because the tween outlives
    // this call.
    auto timer = std::make_shared<float>(0.0f);
    world()
        .tweens()
        .To([timer] { return *timer; }, [timer](float v) { *timer = v; }, 1.0f,
            ObjectPooling::kBulletFlightSeconds)
        .SetEase(ks::Ease::Linear)
        .OnComplete(land);
}

void CharacterHumanBase::OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining) {
    // Makes the landing count once; a second call would play the sound and remove the contestant
    // from the crowd again.
    if (isDeath) return;
    if (gameObject().CompareTag(Tags::Player))
        ks::Log::Error("******>>>  Player chết rồi OnBulletMoveComplete");
    isDeath = true;
    if (auto* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(SingleSoundFx::Shoot, false);
    if (ks::Text* tag = nameText.get()) tag->gameObject().SetActive(false);
    // A caller passing false keeps the contestant in the crowd's list, for instance when it
    // manages that list itself.
    if (isRemoveCharbaseFromRemaining)
        if (CharacterHumanManager* crowd = CharacterHumanManager::GetInstance())
            crowd->RemoveCharacterBase(this);
    if (ks::RagdollRig* rig = ragdollRig.get()) {
        // Stopped before the rig goes limp, so that no waiting routine, such as a bot's planned
        // stop or restart, changes the flags of a dead body.
        StopAllRoutines();
        rig->SetState(ks::RagdollState::Dead);
    }
    ApplyMaterial(deadMat);
}

// ---- win --------------------------------------------------------------------------------------

void CharacterHumanBase::Win() {
    // Only marks the win and ends the waiting routines; the walk to the end is started separately,
    // as the bot's override does. From here on MoveCondition returns false.
    if (isWin) return;
    isWin = true;
    StopAllRoutines();
}

// The body glides forward on the tween while the move vector keeps the walking animation up.
// When the walk ends the move vector is cleared too: the controller would otherwise walk the
// dancer on for ever.
void CharacterHumanBase::MoveToEndTarget() {
    const float d = world().random().Range(1.5f, 4.0f);
    const int id = gameObject().GetInstanceID();
    // Must come before the new tween is made, since that one takes the same id and would be killed
    // with the rest. It ends a slow-down still running, which would otherwise go on pulling
    // scaleSpeed to zero during the end walk.
    world().tweens().Kill(id);
    const ks::Vec3 end = transform().position() + ks::Vec3(0, 0, d);
    ks::Ref<CharacterHumanBase> self(this);
    // The duration grows with the distance, so every winner glides at the same pace: with
    // movePerUnit at 0.5, a distance of 3 takes 1.5 seconds.
    ks::Tweens::Move(transform(), end, d * Tuning().movePerUnit)
        .SetEase(ks::Ease::Linear)
        .SetId(id)
        .OnUpdate([self] {
            CharacterHumanBase* c = self.get();
            if (!c) return;
            // scaleSpeed keeps the value it had at the win, so the animation goes on at the
            // strength of the last walk.
            c->moveVector = c->moveDir * c->scaleSpeed * c->Tuning().speedMove;
        })
        .OnComplete([self] {
            CharacterHumanBase* c = self.get();
            if (!c) return;
            c->moveVector = ks::Vec3(0);
            c->isCanMove = false;
            c->RotateAndDancing();
        });
}

// Sets a random value in the animator's win parameter, which selects the dance. The transform is
// not turned here.
void CharacterHumanBase::RotateAndDancing() {
    SetAnimInt(WinAnim, world().random().Range(1, 5));
}

ks::Routine CharacterHumanBase::DelayWin() {
    co_await ks::Wait::Seconds(0.5f);
    SetAnimInt(WinAnim, world().random().Range(1, 5));
}

// ---- reset and visibility ---------------------------------------------------------------------

void CharacterHumanBase::ResetState() {
    // Both death flags have to be cleared: with isTempDeath left up, Death would return at once in
    // the next round.
    isTempDeath = false;
    isCanMove = false;
    isResetAnim = false;
    isMoving = false;
    isDeath = false;
    isWin = false;
    ApplyMaterial(normalMat);
    if (ks::Text* tag = nameText.get()) tag->gameObject().SetActive(true);
    // Also drops a DelayDeath still waiting, which would otherwise shoot the contestant just after
    // its reset.
    StopAllRoutines();
    moveVector = ks::Vec3(0);
    // A point straight ahead along world z, so the contestant does not keep facing where its last
    // walk pointed. The rig's state is not touched here; ActiveState or OnStartMove sets it to
    // Alive.
    lookAtPoint = transform().position() + ks::Vec3(0, 0, 1);
}

// Switches off the parent instead of this object, so that the parts of the rig beside it disappear
// too. Without a parent nothing happens.
void CharacterHumanBase::InactiveState() {
    if (ks::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

// The parent is switched on first, so the rig, the animator and the balance are set up on an
// active object.
void CharacterHumanBase::ActiveState() {
    if (ks::Transform* parent = transform().parent()) parent->gameObject().SetActive(true);
    if (ks::RagdollRig* rig = Rig()) rig->SetState(ks::RagdollState::Alive);
    if (ks::Animator* a = Anim()) {
        // Turn and forward values left from the last walk would otherwise have the contestant
        // start the round in a walking pose.
        a->SetFloat(ks::ThirdPersonCharacter::TurnParam, 0);
        a->SetFloat(ks::ThirdPersonCharacter::ForwardParam, 0);
    }
    PlayGrounded();
    if (ks::BalanceBehaviour* balance = Balance()) balance->SetState(ks::BalanceState::Balanced);
}

void CharacterHumanBase::InitName() {
    // Without a RandomName instance the tag keeps the text it has.
    if (ks::Text* tag = nameText.get())
        if (RandomName* names = RandomName::Instance.get()) tag->SetText(names->GetNameRandomed());
    if (ks::Text* label = indexText.get()) {
        const ks::Transform* parent = transform().parent();
        // Contestants each sit under a parent of their own, so it is the parent's place among its
        // siblings that tells them apart.
        const int index = parent ? parent->GetSiblingIndex() : transform().GetSiblingIndex();
        char buf[16];
        // Numbers start at 100: the first sibling shows "100", the one at index 7 shows "107".
        // Sixteen characters hold any 32-bit int with its sign and the terminator.
        std::snprintf(buf, sizeof buf, "%03d", index + 100);
        label->SetText(buf);
    }
}

// ---- balance callbacks --------------------------------------------------------------------------

void CharacterHumanBase::OnGetUpProne() {
    // Falling and getting up both count as moving. Of the balance callbacks only OnRegainBalance
    // lowers the flag, so it stays up from the loss of balance until the contestant stands again.
    ks::Log::Info("OnGetUpProne");
    isMoving = true;
}
void CharacterHumanBase::OnGetUpSupine() {
    ks::Log::Info("OnGetUpSupine");
    isMoving = true;
}
void CharacterHumanBase::OnLoseBalance() {
    ks::Log::Info("OnLoseBalance");
    isMoving = true;
}
void CharacterHumanBase::OnLoseBalanceFromRig() {
    ks::Log::Info("OnLoseBalanceFromRig");
    isMoving = true;
}
void CharacterHumanBase::OnLoseBalanceFromGetUp() {
    ks::Log::Info("OnLoseBalanceFromGetUp");
    isMoving = true;
}
void CharacterHumanBase::OnRegainBalance() {
    ks::Log::Info("OnRegainBalance");
    // The flag is lowered even in the middle of a walk; a walking bot raises it again in its next
    // Walk.
    isMoving = false;
}

// ---- helpers ---------------------------------------------------------------------------------

const CharacterBaseData& CharacterHumanBase::Tuning() const {
    // One set of defaults is shared by all contestants without baseData. Being static, it outlives
    // the call, so returning a reference to it is valid.
    static const CharacterBaseData defaults;
    return baseData ? *baseData : defaults;
}

// Works before Start has filled the field, and does not store what it finds. The child count is
// tested first because GetChild(0) needs a child. The result can be null, so callers have to check
// it.
ks::Animator* CharacterHumanBase::Anim() const {
    if (ks::Animator* a = anim.get()) return a;
    if (transform().childCount() == 0) return nullptr;
    return transform().GetChild(0)->gameObject().GetComponent<ks::Animator>();
}

// Prefers the assigned rig and otherwise searches the parents; null when there is none, as for a
// contestant built without a ragdoll.
ks::RagdollRig* CharacterHumanBase::Rig() const {
    if (ks::RagdollRig* r = ragdollRig.get()) return r;
    return gameObject().GetComponentInParent<ks::RagdollRig>();
}

ks::BalanceBehaviour* CharacterHumanBase::Balance() const {
    if (ks::BalanceBehaviour* b = balanceBehaviour.get()) return b;
    // Goes through Rig(), so it also works while neither field has been filled.
    ks::RagdollRig* rig = Rig();
    return rig ? rig->Balance() : nullptr;
}

// Removes the part of v that points along the object's up axis and brings the rest to length 1.
// With up (0, 1, 0), v = (0, 3, 4) loses (0, 3, 0) and (0, 0, 4) becomes (0, 0, 1). Without this a
// tilted body would walk into the ground or off it. A v parallel to up leaves nothing to
// normalise.
ks::Vec3 CharacterHumanBase::AcrossUp(ks::Vec3 v) const {
    const ks::Vec3 up = transform().up();
    return ks::math::Normalized(v - up * glm::dot(v, up));
}

void CharacterHumanBase::SetAnimInt(const std::string& name, int value) {
    if (ks::Animator* a = Anim()) a->SetInteger(name, value);
}

void CharacterHumanBase::PlayGrounded() {
    if (ks::Animator* a = Anim()) a->Play(GroundedState, 0, 0);
}

void CharacterHumanBase::ApplyMaterial(const std::shared_ptr<ks::Material>& mat) {
    // Reused: a death or a reset must not allocate.
    thread_local std::vector<ks::SkinnedMeshRenderer*> renderers;
    // The buffer is shared by all contestants on the thread and still holds the renderers of the
    // last one, which must not be painted again.
    renderers.clear();
    gameObject().GetComponentsInChildren(renderers, false);
    // Only the pointer is replaced, so all renderers share one material; a null mat is assigned as
    // it is.
    for (ks::SkinnedMeshRenderer* r : renderers) r->sharedMaterial = mat;
}

KS_REFLECT(CharacterHumanBase) {
    using C = CharacterHumanBase;
    t.Field("baseData", &C::baseData);
    t.Field("rigid", &C::rigid);
    t.Field("moveDir", &C::moveDir);
    t.Field("anim", &C::anim);
    t.Field("isResetAnim", &C::isResetAnim);
    t.Field("isMoving", &C::isMoving);
    t.Field("isDeath", &C::isDeath);
    t.Field("isWin", &C::isWin);
    t.Field("isCanMove", &C::isCanMove);
    t.Field("_OnStartMove", &C::_OnStartMove);
    t.Field("_OnContinueMove", &C::_OnContinueMove);
    t.Field("_OnPauseMove", &C::_OnPauseMove);
    t.Field("_OnFrighten", &C::_OnFrighten);
    t.Field("nameText", &C::nameText);
    t.Field("indexText", &C::indexText);
    t.Field("adminController", &C::adminController);
    t.Field("scaleSpeed", &C::scaleSpeed);
    t.Field("ragdollRig", &C::ragdollRig);
    t.Field("deadMat", &C::deadMat);
    t.Field("normalMat", &C::normalMat);
    t.Field("isTempDeath", &C::isTempDeath);
    t.Field("balanceBehaviour", &C::balanceBehaviour);
    t.Method("OnStartMove", &C::OnStartMove);
    t.Method("OnContinueMove", &C::OnContinueMove);
    t.Method("OnPauseMove", &C::OnPauseMove);
    t.Method("OnFrighten", &C::OnFrighten);
    t.Method("Death", &C::Death);
    t.Method("OnBulletMoveComplete", &C::OnBulletMoveComplete);
    t.Method("PrepareDeath", &C::PrepareDeath);
    t.Method("MoveCondition", &C::MoveCondition);
    t.Method("Win", &C::Win);
    t.Method("MoveToEndTarget", &C::MoveToEndTarget);
    t.Method("RotateAndDancing", &C::RotateAndDancing);
    t.Method("ResetState", &C::ResetState);
    t.Method("InactiveState", &C::InactiveState);
    t.Method("ActiveState", &C::ActiveState);
    t.Method("OnGetUpProne", &C::OnGetUpProne);
    t.Method("OnGetUpSupine", &C::OnGetUpSupine);
    t.Method("OnLoseBalance", &C::OnLoseBalance);
    t.Method("OnLoseBalanceFromRig", &C::OnLoseBalanceFromRig);
    t.Method("OnLoseBalanceFromGetUp", &C::OnLoseBalanceFromGetUp);
    t.Method("OnRegainBalance", &C::OnRegainBalance);
    t.Method("RegisterEventStartMove", &C::RegisterEventStartMove);
    t.Method("RemoveEventStartMove", &C::RemoveEventStartMove);
    t.Method("InitName", &C::InitName);
}
