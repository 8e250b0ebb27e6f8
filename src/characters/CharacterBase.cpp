// The contestant base: event registration, death by bullet, win walk, bumps and the moving test.
#include "characters/CharacterBase.h"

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
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "shared/EventID.h"
#include "shared/Tags.h"

namespace {

// A scene without a SoundManager stays silent; callers need no test of their own.
void PlaySound(SingleSoundFx fx) {
    if (auto* sound = SoundManager::Instance.get()) sound->PlaySingleSoundFx(fx, false);
}

}  // namespace

// ---- start-up and registration --------------------------------------------------------------

void CharacterBase::Start() {
    rigid = GetComponent<ks::Rigidbody>();
    // The model must be the first child, since the animator is looked for only there. Without one,
    // anim stays empty and the animation helpers below do nothing.
    ks::Transform* body = FirstChild();
    anim = body ? body->gameObject().GetComponent<ks::Animator>() : nullptr;
    adminController = AdminController::GetInstance();
    InitName();
}

void CharacterBase::OnEnable() {
    RegisterEventStartMove();
    // Gives Moving() a place to measure from before the first red light has recorded one.
    pausePos = transform().position();
}

void CharacterBase::OnDisable() {
    RemoveEventStartMove();
}

// Ties the four race events to the virtual On... methods. Each stored function calls through a
// member pointer, so a BotController gets its own overrides, and through a Ref, so an event after
// the contestant's end is ignored.
void CharacterBase::RegisterEventStartMove() {
    auto& bus = GameEvents(world());
    ks::Ref<CharacterBase> self(this);
    auto bind = [&](EventID id, std::function<void(void*)>& field, ks::EventToken& token,
                    void (CharacterBase::*op)()) {
        // The old token is removed first, so registering twice does not make one event call the
        // handler twice.
        bus.Remove(this, id, token);
        field = [self, op](void*) {
            if (CharacterBase* c = self.get()) (c->*op)();
        };
        token = bus.Register(this, id, field);
    };
    bind(EventID::StartMove, _OnStartMove, startMoveToken_, &CharacterBase::OnStartMove);
    bind(EventID::ContinueMove, _OnContinueMove, continueMoveToken_,
         &CharacterBase::OnContinueMove);
    bind(EventID::PauseMove, _OnPauseMove, pauseMoveToken_, &CharacterBase::OnPauseMove);
    bind(EventID::Frighten, _OnFrighten, frightenToken_, &CharacterBase::OnFrighten);
}

void CharacterBase::RemoveEventStartMove() {
    auto& bus = GameEvents(world());
    bus.Remove(this, EventID::StartMove, startMoveToken_);
    bus.Remove(this, EventID::ContinueMove, continueMoveToken_);
    bus.Remove(this, EventID::PauseMove, pauseMoveToken_);
    bus.Remove(this, EventID::Frighten, frightenToken_);
    // Cleared so that the next registration does not try to remove tokens that are already spent.
    startMoveToken_ = continueMoveToken_ = pauseMoveToken_ = frightenToken_ = {};
}

// ---- move events ----------------------------------------------------------------------------

void CharacterBase::OnStartMove() {
    isCanMove = true;
}
void CharacterBase::OnContinueMove() {}
void CharacterBase::OnPauseMove() {
    // The reference point for the red light: Moving() compares the current position with it.
    pausePos = transform().position();
}
void CharacterBase::OnFrighten() {
    isCanMove = false;
}

// ---- death ----------------------------------------------------------------------------------

void CharacterBase::Death(bool isRemoveCharbaseFromRemaining) {
    // isTempDeath means a bullet is on its way. It blocks a second shot at the same contestant and
    // stays set until ResetState; isDeath follows only when the bullet lands.
    if (isTempDeath || isWin) return;
    isTempDeath = true;
    ks::Random& random = world().random();
    const float dx = random.Range(-0.1f, 0.1f);
    const float dy = random.Range(0.5f, 0.8f);
    // The hit point varies a little around the body: for a contestant at (2, 0, 10) it lies
    // between x 1.9 and 2.1, y 0.5 and 0.8, at z 10.
    const ks::Vec3 target = transform().position() + ks::Vec3(dx, dy, 0);
    ks::Ref<CharacterBase> self(this);
    auto land = [self, isRemoveCharbaseFromRemaining] {
        if (CharacterBase* c = self.get()) c->OnBulletMoveComplete(isRemoveCharbaseFromRemaining);
    };
    if (auto* pool = ObjectPooling::Instance.get()) {
        // From here the pool owns the timing; death itself happens in the land callback, not in
        // this call.
        pool->StartSpawnBulletHitAttackEffect(target, land);
        return;
    }
    // No bullet pool in this scene: the shot still lands after the bullet's flight time, so a
    // death is never lost.
    ks::Log::Warning("CharacterBase: no bullet pool; the shot lands without a bullet");
    // Used purely as a delay: nobody reads the value, and only the tween's end matters. The
    // callbacks share ownership because they outlive this function.
    auto timer = std::make_shared<float>(0.0f);
    world()
        .tweens()
        .To([timer] { return *timer; }, [timer](float v) { *timer = v; }, 1.0f,
            ObjectPooling::kBulletFlightSeconds)
        .SetEase(ks::Ease::Linear)
        .OnComplete(land);
}

void CharacterBase::OnBulletMoveComplete(bool /*isRemoveCharbaseFromRemaining*/) {
    // Asked again at the landing, because during the bullet's flight the contestant may have
    // crossed the line or died in another way.
    if (isDeath || isWin) return;
    // Moves root and model to the layers of the dead; ResetState puts both back to the enemy
    // layers.
    gameObject().SetLayer("Character");
    if (ks::GameObject* body = AnimatedBody()) body->SetLayer("CharacterRagdoll");
    isDeath = true;
    PlaySound(SingleSoundFx::Shoot);
    // Death, win and stumble integers work alike: 0 is the resting value, and a value from 1 up
    // picks one of several animations.
    SetAnimInt(DeathAnim, world().random().Range(1, 5));
    if (ks::Text* tag = nameText.get()) tag->gameObject().SetActive(false);
    ApplyMaterial(deadMat);
}

void CharacterBase::PrepareDeath() {
    // The short random wait keeps contestants condemned in the same frame from all being shot at
    // once. As it is a routine, a Win during the wait cancels the shot.
    StartRoutine(DelayPrepareDeath());
}

ks::Routine CharacterBase::DelayPrepareDeath() {
    co_await ks::Wait::Seconds(world().random().Range(0.1f, 0.2f));
    Death(true);
}

bool CharacterBase::MoveCondition() {
    return !isDeath && isCanMove;
}

// ---- win --------------------------------------------------------------------------------------

// A dead contestant never wins: a corpse pushed over the finish line is still a corpse. A shot
// one whose bullet has not landed yet (`isTempDeath` only) may still win and live.
void CharacterBase::Win(int /*rankId*/) {
    if (isWin || isDeath) return;
    isWin = true;
    // Ends waits begun before the win, such as a DelayPrepareDeath that has not fired yet.
    StopAllRoutines();
}

// Marks the win exactly as the base Win does, but a bot's own Win is not run, so no walk to an end
// target follows.
void CharacterBase::WinBridge() {
    if (isWin || isDeath) return;
    isWin = true;
    StopAllRoutines();
}

void CharacterBase::MoveToEndTarget(float minOffsetY, float maxOffsetY) {
    // Despite the parameter names, the distance is applied along z, the direction in which bots
    // run.
    const float d = world().random().Range(minOffsetY, maxOffsetY);
    const float perUnit = baseData ? baseData->movePerUnit : CharacterBaseData{}.movePerUnit;
    const ks::Vec3 end = transform().position() + ks::Vec3(0, 0, d);
    ks::Ref<CharacterBase> self(this);
    // The walk is the tween's alone: the speed the contestant ran at (or was bumped to) would
    // otherwise carry it on past the walk's end.
    SetVelocity(ks::Vec3(0));
    // movePerUnit is the seconds per unit, so the pace is the same for any distance: 3 units at
    // 0.5 take 1.5 s.
    ks::Tweens::Move(transform(), end, d * perUnit)
        .SetEase(ks::Ease::Linear)
        .SetTarget(this)
        .OnUpdate([self] {
            // Repeated on every step because a bump during the walk would give the body speed
            // again.
            if (CharacterBase* c = self.get()) c->SetVelocity(ks::Vec3(0));
        })
        .OnComplete([self] {
            if (CharacterBase* c = self.get()) c->DancingFinish();
        });
}

void CharacterBase::DancingFinish() {
    SetAnimInt(WinAnim, world().random().Range(1, 5));
}

// ---- reset and names -------------------------------------------------------------------------

void CharacterBase::ResetState() {
    isTempDeath = false;
    isFalling = false;
    isCanMove = false;
    // Must be false along with isPauseMove being true, or a bot's next Update would take the reset
    // for a stop and begin a slow-down.
    isResetAnim = false;
    isMoving = false;
    isDeath = false;
    isWin = false;
    // Together with isCanMove false this holds the contestant still until a start event releases
    // it.
    isPauseMove = true;

    // Every animator parameter set elsewhere to a lasting state is put back to rest, so no old
    // death, dance, tumble or sitting pose carries over.
    SetAnimInt(DeathAnim, 0);
    SetAnimInt(MoveOverAnim, 0);
    SetAnimInt(WinAnim, 0);
    SetAnimBool(TumbleAnim, false);
    SetAnimBool(SitAnim, false);
    SetAnimFloat(MoveSpeedAnim, 0);

    ApplyMaterial(normalMat);
    // Draws a new name, so the same object comes back as a different contestant; the number label
    // is written again as well.
    InitName();
    // The tag was hidden by the landing bullet and has to be shown again.
    if (ks::Text* tag = nameText.get()) tag->gameObject().SetActive(true);
    if (ks::GameObject* body = AnimatedBody()) {
        body->transform().SetLocalPosition(ks::Vec3(0));
        body->transform().SetLocalEulerAngles(ks::Vec3(0));
    }
    gameObject().SetLayer("Enemy");
    if (ks::GameObject* body = AnimatedBody()) body->SetLayer("EnemyRagdoll");
}

void CharacterBase::InitName() {
    if (ks::Text* tag = nameText.get())
        if (RandomName* names = RandomName::Instance.get()) tag->SetText(names->GetNameRandomed());
    if (ks::Text* label = indexText.get()) label->SetText(IndexLabel());
}

void CharacterBase::SetTriggerSit() {
    SetAnimBool(SitAnim, true);
}

std::string CharacterBase::IndexLabel() const {
    char buf[16];
    // Sibling index 0 gives "100" and 7 gives "107". The label therefore follows the order under
    // the parent and changes if that order does.
    std::snprintf(buf, sizeof buf, "%03d", transform().GetSiblingIndex() + 100);
    return buf;
}

// ---- bumps and tumbles -------------------------------------------------------------------------

void CharacterBase::OnCollisionEnter(const ks::Collision& collision) {
    if (!collision.CompareTag(Tags::Bot) && !collision.CompareTag(Tags::Player)) return;
    CharacterBase* other =
        collision.gameObject ? collision.gameObject->GetComponent<CharacterBase>() : nullptr;
    if (!other || other->isDeath) return;
    // Only a contestant that is itself running judges a bump, so one standing still never knocks
    // another over by being touched.
    if (!(isCanMove && isMoving)) return;
    const ks::Vec3 dir =
        ks::math::Normalized(transform().position() - other->transform().position());
    const float v = ks::math::Length(collision.relativeVelocity);
    const CharacterBaseData tuning = baseData ? *baseData : CharacterBaseData{};
    // Two thresholds, the harder one tested first. If they were 5 and 3, a bump at 6 would topple
    // both, one at 4 only the other contestant, and one at 2 nobody.
    if (v >= tuning.reachRelativeVelocity) {
        other->Falling(dir, true);
        Falling(dir, true);
    } else if (v >= tuning.reachPushBeforeCharacter) {
        other->Falling(dir, true);
    }
}

void CharacterBase::Falling(ks::Vec3 dir, bool isAddForce) {
    // A contestant with a bullet on its way is left alone too, so a tumble does not mix with the
    // coming death.
    if (isDeath || isTempDeath) return;
    // EndFalling does not clear this flag, so a bot that was bumped over gets up but does not run
    // again until a later event, such as the next green light, lets it.
    isPauseMove = true;
    isFalling = true;
    SetAnimBool(TumbleAnim, true);
    if (isAddForce)
        if (ks::Rigidbody* body = rigid.get()) body->AddForce(100.0f * dir, ks::ForceMode::Force);
}

void CharacterBase::EndFalling() {
    isFalling = false;
    SetAnimBool(TumbleAnim, false);
    // The tumble may have carried the model away from its root; it is set back so that the
    // contestant stands where its body is.
    if (ks::Transform* body = FirstChild()) {
        body->SetLocalPosition(ks::Vec3(0));
        body->SetLocalEulerAngles(ks::Vec3(0));
    }
}

bool CharacterBase::Moving() {
    if (!isCanMove || isWin) return false;
    if (isMoving || isFalling) return true;
    const float reach =
        baseData ? baseData->reachMovingDistance : CharacterBaseData{}.reachMovingDistance;
    return ks::math::Length(pausePos - transform().position()) >= reach;
}

// ---- bridge steps -------------------------------------------------------------------------------

void CharacterBase::BreakGlass() {
    if (ks::Animator* a = anim.get()) a->SetTrigger(FallingDownAnim);
    // Death by falling is immediate: no bullet, no isTempDeath, and neither the material nor the
    // layers change as they do after a shot.
    isDeath = true;
    PlaySound(SingleSoundFx::Death);
}

void CharacterBase::Jump() {
    SetAnimBool(JumpAnim, true);
}
void CharacterBase::SetIdleAfterJumping() {
    SetAnimBool(JumpAnim, false);
}

// ---- helpers ---------------------------------------------------------------------------------

ks::GameObject* CharacterBase::AnimatedBody() const {
    // Empty until Start has found the animator, so callers test the result.
    ks::Animator* a = anim.get();
    return a ? &a->gameObject() : nullptr;
}

ks::Transform* CharacterBase::FirstChild() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

void CharacterBase::SetAnimFloat(const std::string& name, float value) {
    if (ks::Animator* a = anim.get()) a->SetFloat(name, value);
}
void CharacterBase::SetAnimInt(const std::string& name, int value) {
    if (ks::Animator* a = anim.get()) a->SetInteger(name, value);
}
void CharacterBase::SetAnimBool(const std::string& name, bool value) {
    if (ks::Animator* a = anim.get()) a->SetBool(name, value);
}
float CharacterBase::GetAnimFloat(const std::string& name) const {
    // Without an animator the answer is 0, which a caller cannot tell from an animation at rest.
    ks::Animator* a = anim.get();
    return a ? a->GetFloat(name) : 0.0f;
}

void CharacterBase::LookAlong(ks::Vec3 dir) {
    const ks::Vec3 unit = ks::math::Normalized(dir);
    if (unit == ks::Vec3(0)) return;  // looking at itself leaves the root as it is
    // LookAt takes a point, not a direction, so the point one unit ahead is used.
    transform().LookAt(transform().position() + unit);
}

void CharacterBase::SetVelocity(ks::Vec3 v) {
    if (ks::Rigidbody* body = rigid.get()) body->SetVelocity(v);
}

ks::Vec3 CharacterBase::Velocity() const {
    ks::Rigidbody* body = rigid.get();
    return body ? body->velocity() : ks::Vec3(0);
}

void CharacterBase::ApplyMaterial(const std::shared_ptr<ks::Material>& mat) {
    // Reused: a death or a reset must not allocate.
    thread_local std::vector<ks::SkinnedMeshRenderer*> renderers;
    // Clearing keeps the vector's capacity, which is what makes the reuse work, and drops the
    // pointers collected for the previous contestant.
    renderers.clear();
    gameObject().GetComponentsInChildren(renderers, false);
    // Renderers that are switched off keep the material they had.
    for (ks::SkinnedMeshRenderer* r : renderers)
        if (r->enabled()) r->sharedMaterial = mat;
}

KS_REFLECT(CharacterBase) {
    using C = CharacterBase;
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
    t.Field("isPauseMove", &C::isPauseMove);
    t.Field("deadMat", &C::deadMat);
    t.Field("normalMat", &C::normalMat);
    t.Field("isTempDeath", &C::isTempDeath);
    t.Field("rankId", &C::rankId);
    t.Field("isFalling", &C::isFalling);
    t.Field("pausePos", &C::pausePos);
    // Pointers to virtual methods still dispatch on the object, so calling OnStartMove or Win by
    // name on a bot runs BotController's override.
    t.Method("OnStartMove", &C::OnStartMove);
    t.Method("OnContinueMove", &C::OnContinueMove);
    t.Method("OnPauseMove", &C::OnPauseMove);
    t.Method("OnFrighten", &C::OnFrighten);
    t.Method("Death", &C::Death);
    t.Method("OnBulletMoveComplete", &C::OnBulletMoveComplete);
    t.Method("PrepareDeath", &C::PrepareDeath);
    t.Method("MoveCondition", &C::MoveCondition);
    t.Method("Win", &C::Win);
    t.Method("WinBridge", &C::WinBridge);
    t.Method("MoveToEndTarget", &C::MoveToEndTarget);
    t.Method("DancingFinish", &C::DancingFinish);
    t.Method("ResetState", &C::ResetState);
    t.Method("InitName", &C::InitName);
    t.Method("Falling", &C::Falling);
    t.Method("EndFalling", &C::EndFalling);
    t.Method("Moving", &C::Moving);
    t.Method("BreakGlass", &C::BreakGlass);
    t.Method("Jump", &C::Jump);
    t.Method("SetIdleAfterJumping", &C::SetIdleAfterJumping);
    t.Method("RegisterEventStartMove", &C::RegisterEventStartMove);
    t.Method("RemoveEventStartMove", &C::RemoveEventStartMove);
    t.Method("SetTriggerSit", &C::SetTriggerSit);
}
