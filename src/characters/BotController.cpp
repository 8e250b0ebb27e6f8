// Bot behaviour: table draws, the six handlers found by name, and the per-frame drive with
// its speed ramp and slow-down.
#include "characters/BotController.h"
#include "characters/MoveTableDraw.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "modes/light/AdminController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"

namespace {

// Makes the copies of rows not drawn yet (or changed), so that later draws need none.
template <class R>
void Prime(const std::vector<R>& table, std::vector<std::shared_ptr<R>>& drawn) {
    // Rows that still match keep their shared copy. A changed row gets a new object instead of
    // being overwritten, so a record a bot already holds as its current one does not change under
    // it.
    drawn.resize(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        if (!drawn[i] || drawn[i]->percent != table[i].percent ||
            movetable::TypeOf(*drawn[i]) != movetable::TypeOf(table[i]))
            drawn[i] = std::make_shared<R>(table[i]);
}

// Prefers the name that belongs to the type and falls back to the record's own HandleMethod when
// the type has none. Either way the handler is reached by its reflected name, not by a direct
// call.
template <class R, class E>
void InvokeHandler(BotController& bot, const R& record, E type) {
    const std::string_view name = movetable::HandlerName(type);
    if (!name.empty())
        bot.Invoke(name, 0);
    else
        bot.Invoke(record.HandleMethod(), 0);
}

}  // namespace

void BotController::Start() {
    // The base start comes first: it finds the rigid body, the animator and the referee that the
    // handlers and Update use later.
    CharacterBase::Start();
    moveDir = ks::Vec3(0, 0, 1);
    RandomPercentMoveRightData();
    RandomPercentMoveWrongData();
    // A bot without baseData runs on the defaults of CharacterBaseData, here and wherever tuning
    // is read below.
    const CharacterBaseData tuning = baseData ? *baseData : CharacterBaseData{};
    maxScaleSpeed = world().random().Range(tuning.minScaleSpeed, tuning.maxScaleSpeed);
    PrimeDraws();
}

void BotController::PrimeDraws() {
    Prime(moveDatas, drawnMoveDatas_.rows);
    Prime(moveRightDatas, drawnMoveRightDatas_.rows);
    Prime(moveWrongDatas, drawnMoveWrongDatas_.rows);
}

void BotController::RandomPercentMoveRightData() {
    movetable::AppendGenerated<MoveRightData, MoveRightType>(world().random(), moveRightDatas, 2);
    // front() needs at least one row, so this must stay after the append. It fixes the first row's
    // percent at 5 on every call, whatever was there before.
    moveRightDatas.front().percent = 5;
}

void BotController::RandomPercentMoveWrongData() {
    movetable::AppendGenerated<MoveWrongData, MoveWrongType>(world().random(), moveWrongDatas, 4);
}

void BotController::InitMovePercentData() {
    RandomPercentMoveRightData();
    RandomPercentMoveWrongData();
    // Priming comes last so that the copies match the rows as they now stand.
    PrimeDraws();
}

std::shared_ptr<MoveData> BotController::MoveDataRandomed() {
    return movetable::Draw(world().random(), moveDatas, drawnMoveDatas_.rows);
}
std::shared_ptr<MoveRightData> BotController::MoveRightDataRandomed() {
    return movetable::Draw(world().random(), moveRightDatas, drawnMoveRightDatas_.rows);
}
std::shared_ptr<MoveWrongData> BotController::MoveWrongDataRandomed() {
    return movetable::Draw(world().random(), moveWrongDatas, drawnMoveWrongDatas_.rows);
}

// Decides in two draws how the bot behaves this cycle. The first picks Right or Wrong; only Right
// draws a second record here and starts its handler. A Wrong result is just left in
// currentMoveData, and the bot runs on until OnPauseMove reads it at the red light.
void BotController::MoveRight() {
    currentMoveData = MoveDataRandomed();
    if (!currentMoveData || currentMoveData->moveType != MoveType::Right) return;
    currentRightMoveData = MoveRightDataRandomed();
    if (currentRightMoveData)
        InvokeHandler(*this, *currentRightMoveData, currentRightMoveData->moveRightType);
}

// ---- move events --------------------------------------------------------------------------

void BotController::OnStartMove() {
    CharacterBase::OnStartMove();
    // Both flags are set before MoveRight, because the drawn handler may pause the bot again, as
    // HandleNotMove does; clearing them afterwards would undo its choice.
    isCanMove = true;
    isPauseMove = false;
    MoveRight();
    if (ks::GameObject* body = AnimatedBody()) {
        // The animated child can be left shifted or turned against its root. Zeroing it puts the
        // visible body back on the root, which is what the drive moves.
        body->transform().SetLocalPosition(ks::Vec3(0));
        body->transform().SetLocalEulerAngles(ks::Vec3(0));
    }
}

void BotController::OnContinueMove() {
    if (isWin || isDeath) return;
    isPauseMove = false;
    ks::Random& random = world().random();
    // The bot sets off at a random fraction of its speed and Update takes it from there: a factor
    // below the new maxScaleSpeed climbs to it, one above is cut down to it.
    scaleSpeed = random.Range(0.0f, 1.0f);
    const CharacterBaseData tuning = baseData ? *baseData : CharacterBaseData{};
    maxScaleSpeed = random.Range(tuning.minScaleSpeed, tuning.maxScaleSpeed);
    const ks::Vec3 p = transform().position();
    // Height and rotation are put back to zero, while x and z stay, so the bot keeps the ground it
    // has won.
    transform().SetPosition(ks::Vec3(p.x, 0, p.z));
    transform().SetEulerAngles(ks::Vec3(0));
    if (ks::GameObject* body = AnimatedBody()) {
        body->transform().SetLocalPosition(ks::Vec3(0));
        body->transform().SetLocalEulerAngles(ks::Vec3(0));
    }
    MoveRight();
}

void BotController::OnPauseMove() {
    if (isWin) return;
    // The base records pausePos, from which Moving() measures drift. That has to happen before a
    // wrong handler moves the bot on.
    CharacterBase::OnPauseMove();
    // A bot that drew Right needs nothing here; its stop was planned by HandleMoveRight when the
    // light turned green.
    if (!currentMoveData || currentMoveData->moveType != MoveType::Wrong) return;
    currentWrongMoveData = MoveWrongDataRandomed();
    if (currentWrongMoveData)
        InvokeHandler(*this, *currentWrongMoveData, currentWrongMoveData->moveWrongType);
}

// Leaves out the base version on purpose of the flag it clears: without isCanMove the bot would
// stand. Pending routines are stopped because a DelaySetPauseMove still waiting would halt it, and
// Update cuts the factor of 1 down to maxScaleSpeed.
void BotController::OnFrighten() {
    if (isWin) return;
    StopAllRoutines();
    isPauseMove = false;
    scaleSpeed = 1;
}

bool BotController::MoveCondition() {
    return CharacterBase::MoveCondition();
}

void BotController::Win(int rank) {
    // A shot body that is pushed over the line neither wins nor ranks.
    if (isWin || isDeath) return;
    // The base sets isWin, and with isPauseMove that makes Update return without driving the bot
    // or starting a slow-down. The walk tween, 1.5 to 4 units long, then has the body to itself.
    CharacterBase::Win(rank);
    isPauseMove = true;
    MoveToEndTarget(1.5f, 4);
}

// ---- handlers -----------------------------------------------------------------------------

void BotController::HandleNotMove() {
    SetAnimFloat(MoveSpeedAnim, 0);
    isMoving = false;
    // Update skips the drive while this is set, so the bot sits out the green light until a later
    // event clears the flag.
    isPauseMove = true;
    ks::Log::Info("-> Handle NotMove");
    ks::Random& random = world().random();
    if (random.Range(0, 9) >= 2) StartRoutine(DelaySetPauseMove(random.Range(0.2f, 1.0f)));
}

void BotController::HandleMoveRight() {
    // The referee found in Start is preferred; the instance is asked again in case there was none
    // yet at that time.
    AdminController* admin = adminController.get();
    if (!admin) admin = AdminController::GetInstance();
    if (!admin) {
        // No referee to plan against: the bot runs this green light out.
        ks::Log::Warning("BotController: no referee; the bot does not plan its stop");
        return;
    }
    const float T = admin->TotalTimeRotateToScan();
    // The stop falls in the last third of the time before the scan, but at least half a second
    // ahead of it. With T = 3 the bot stops after 2 to 2.5 s. T must be above 1.5 for the range to
    // run upwards.
    StartRoutine(DelaySetPauseMove(world().random().Range(2 * T / 3, T - 0.5f)));
}

// Stopping the bot's routines, as Win and OnFrighten do, drops this wait and the pause with it.
ks::Routine BotController::DelaySetPauseMove(float seconds) {
    co_await ks::Wait::Seconds(seconds);
    isPauseMove = true;
}

// Stops too late in two stages: the animation speed falls to zero in 0.2 to 0.7 s, then
// DelayStopFromPause lets the speed factor fall in another 0.2 to 0.4 s. isPauseMove is set only
// at the end, 0.4 to 1.1 s after the call.
void BotController::HandleStillMoveAfterScan() {
    // The tween's callbacks run long after this function has returned, so the animated value lives
    // on the heap and is owned by them together.
    auto currentSpeed = std::make_shared<float>(GetAnimFloat(MoveSpeedAnim));
    ks::Ref<BotController> self(this);
    world()
        .tweens()
        .To([currentSpeed] { return *currentSpeed; },
            [currentSpeed](float v) { *currentSpeed = v; }, 0.0f,
            world().random().Range(0.2f, 0.7f))
        .SetTarget(this)
        .OnUpdate([self, currentSpeed] {
            if (self) self->SetAnimFloat(MoveSpeedAnim, *currentSpeed);
        })
        .OnComplete([self] {
            if (self) self->DelayStopFromPause();
        });
}

void BotController::HandleStopThenMove() {
    ks::Log::Info("-> HandleStopThenMove");
    StartRoutine(StopThenMove());
}

ks::Routine BotController::StopThenMove() {
    SetAnimFloat(MoveSpeedAnim, 0);
    SetBotMoveState(false);
    co_await ks::Wait::Seconds(world().random().Range(0.2f, 0.5f));
    // Clears isPauseMove during the red light, so Update drives the bot again and Moving() reports
    // it.
    SetBotMoveState(true);
}

// A bot that draws this changes nothing, so one that was running runs on. The method must still
// exist, because handlers are looked up by name.
void BotController::HandleScanAroundToPushIt() {}

void BotController::HandleAlmostFall() {
    ks::Log::Info("-> HandleAlmostFall");
    isPauseMove = true;
    // A value from 1 up selects a stumble; AlmostFall puts it back to 0, the resting value
    // ResetState also uses.
    SetAnimInt(MoveOverAnim, world().random().Range(1, 4));
    StartRoutine(AlmostFall());
}

ks::Routine BotController::AlmostFall() {
    co_await ks::Wait::Seconds(world().random().Range(0.1f, 0.3f));
    SetAnimInt(MoveOverAnim, 0);
    SetAnimFloat(MoveSpeedAnim, 0);
    SetBotMoveState(false);
}

// Keeps the two flags opposite. Both matter: Update drives by isPauseMove, while Moving() judges
// by isMoving.
void BotController::SetBotMoveState(bool _isMoving) {
    isMoving = _isMoving;
    isPauseMove = !_isMoving;
}

void BotController::DelayStopFromPause() {
    ks::Ref<BotController> self(this);
    ks::Tweens::Field(*this, &BotController::scaleSpeed, 0.0f, world().random().Range(0.2f, 0.4f))
        .OnComplete([self] {
            BotController* b = self.get();
            if (!b) return;
            b->SetAnimFloat(MoveSpeedAnim, 0);
            b->isMoving = false;
            b->isPauseMove = true;
        });
}

// ---- per-frame drive ------------------------------------------------------------------------

void BotController::Update() {
    if (!isCanMove || isPauseMove || isDeath) {
        // Every driven frame sets isResetAnim and StartSlowDown clears it, so a stop starts one
        // slow-down, not one per frame. A bot killed while running slows down this way too.
        if (isResetAnim && !isWin) StartSlowDown();
        return;
    }
    // The ramp counts frames, not seconds: from 0.4 to a maximum of 0.9 takes about 50 frames.
    if (scaleSpeed < maxScaleSpeed) scaleSpeed += 0.01f;
    // std::clamp needs its upper bound not to lie below the lower one, hence the inner max for a
    // negative maxScaleSpeed.
    scaleSpeed = std::clamp(scaleSpeed, 0.0f, std::max(0.0f, maxScaleSpeed));
    const float speedMove = baseData ? baseData->speedMove : CharacterBaseData{}.speedMove;
    const float length = ks::math::Length(moveDir);
    // With the unit moveDir set in Start, length is 1: a speedMove of 2 and a factor of 0.5 give 1
    // unit per second.
    SetVelocity(moveDir * speedMove * length * scaleSpeed);
    LookAlong(moveDir);
    SetAnimFloat(MoveSpeedAnim, length * scaleSpeed);
    isResetAnim = true;
    if (!isWin) isMoving = true;
}

// The slow-down eases the bot from the speed it runs at to a standstill. The running speed is
// `speedMove` x the speed factor, so the factor's fall alone carries the slow-down: scaling the
// measured speed by `speedMove` again (and by the factor) would launch a stopping bot at many
// times its running speed into its neighbours. Its own steering never makes a bot faster than
// it runs; a speed it was given by a bump is not kept up either.
void BotController::StartSlowDown() {
    isResetAnim = false;
    const float speedMove = baseData ? baseData->speedMove : CharacterBaseData{}.speedMove;
    const float startScale = scaleSpeed;
    const float runSpeed = speedMove * ks::math::Length(moveDir) * std::max(0.0f, startScale);
    // Takes the slower of measured and running speed. With a running speed of 1, a bot bumped to 3
    // starts slowing from 1, and one held back to 0.4 starts from 0.4.
    const float currentVelo = std::min(ks::math::Length(Velocity()), runSpeed);
    ks::Ref<BotController> self(this);
    ks::Tweens::Field(*this, &BotController::scaleSpeed, 0.0f, world().random().Range(0.3f, 0.5f))
        .SetId(gameObject().GetInstanceID())
        .OnUpdate([self, currentVelo, startScale] {
            BotController* b = self.get();
            if (!b) return;
            // The share of the starting factor that remains: from 0.8 down to 0.2 leaves 0.25, so
            // a quarter of currentVelo. A start at zero gives 0 and avoids the division.
            const float left =
                startScale > 0 ? std::clamp(b->scaleSpeed / startScale, 0.0f, 1.0f) : 0;
            b->SetVelocity(ks::math::Normalized(b->moveDir) * currentVelo * left);
            b->LookAlong(b->moveDir);
            b->SetAnimFloat(MoveSpeedAnim, b->scaleSpeed);
        })
        .OnComplete([self] {
            if (self) self->isMoving = false;
        });
}

KS_REFLECT(BotController) {
    using B = BotController;
    t.Field("maxScaleSpeed", &B::maxScaleSpeed);
    t.Field("currentMoveData", &B::currentMoveData);
    t.Field("currentRightMoveData", &B::currentRightMoveData);
    t.Field("currentWrongMoveData", &B::currentWrongMoveData);
    t.Field("moveDatas", &B::moveDatas);
    t.Field("moveRightDatas", &B::moveRightDatas);
    t.Field("moveWrongDatas", &B::moveWrongDatas);
    // InvokeHandler finds the handlers through these strings, so a renamed method must keep its
    // registered name or have the move tables' names changed with it.
    t.Method("HandleNotMove", &B::HandleNotMove);
    t.Method("HandleMoveRight", &B::HandleMoveRight);
    t.Method("HandleStillMoveAfterScan", &B::HandleStillMoveAfterScan);
    t.Method("HandleStopThenMove", &B::HandleStopThenMove);
    t.Method("HandleScanAroundToPushIt", &B::HandleScanAroundToPushIt);
    t.Method("HandleAlmostFall", &B::HandleAlmostFall);
    t.Method("SetBotMoveState", &B::SetBotMoveState);
    t.Method("DelayStopFromPause", &B::DelayStopFromPause);
    t.Method("MoveRight", &B::MoveRight);
    t.Method("MoveDataRandomed", &B::MoveDataRandomed);
    t.Method("MoveRightDataRandomed", &B::MoveRightDataRandomed);
    t.Method("MoveWrongDataRandomed", &B::MoveWrongDataRandomed);
    t.Method("RandomPercentMoveRightData", &B::RandomPercentMoveRightData);
    t.Method("RandomPercentMoveWrongData", &B::RandomPercentMoveWrongData);
    t.Method("InitMovePercentData", &B::InitMovePercentData);
}
