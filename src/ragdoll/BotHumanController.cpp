// Ragdoll bot: the per-frame walk with its speed ramp and stop, the table draws at each light
// change, and the six handlers found by name.
#include "ragdoll/BotHumanController.h"

#include <algorithm>
#include <string>

#include "characters/MoveTableDraw.h"
#include "modes/light/AdminController.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"

// The base start comes first: it draws the scaleSpeed from which the ramp in Walk begins. The top
// speed drawn last is the ceiling of that ramp until OnContinueMove draws another.
void BotHumanController::Start() {
    CharacterHumanBase::Start();
    moveDir = ks::Vec3(0, 0, 1);
    RandomPercentMoveRightData();
    RandomPercentMoveWrongData();
    InitName();
    maxScaleSpeed = world().random().Range(Tuning().minScaleSpeed, Tuning().maxScaleSpeed);
}

void BotHumanController::RandomPercentMoveRightData() {
    movetable::AppendGenerated<MoveRightData, MoveRightType>(world().random(), moveRightDatas, 2);
    // One right move in twenty stands still.
    moveRightDatas.front().percent = 5;
}

void BotHumanController::RandomPercentMoveWrongData() {
    movetable::AppendGenerated<MoveWrongData, MoveWrongType>(world().random(), moveWrongDatas, 4);
}

void BotHumanController::InitMovePercentData() {
    RandomPercentMoveRightData();
    RandomPercentMoveWrongData();
}

// ---- the per-frame walk ----------------------------------------------------------------------

void BotHumanController::Update() {
    // A winner is moved by the tween of MoveToEndTarget, which writes moveVector itself; going on
    // from here would overwrite it.
    if (isWin) return;
    if (isCanMove && !isPauseMove && !isDeath) {
        Walk();
        return;
    }
    // Walk raises isResetAnim and StartSlowDown lowers it, so one walk starts at most one
    // slow-down, however many frames the bot then stands.
    if (!isResetAnim) return;
    // Stopped below its top speed the bot halts at once; at top speed it slows down.
    if (scaleSpeed != maxScaleSpeed)
        moveVector = ks::Vec3(0);
    else
        StartSlowDown();
}

void BotHumanController::Walk() {
    moveDir = AcrossUp(moveDir);
    // The ramp counts frames, not seconds: from 0.4 to a top speed of 1.0 takes about 12 calls.
    if (scaleSpeed < maxScaleSpeed) scaleSpeed += 0.05f;
    // The last step lands exactly on maxScaleSpeed, which Update's exact comparison relies on. The
    // inner max keeps the upper bound from falling below the lower one, a case std::clamp does not
    // allow.
    scaleSpeed = std::clamp(scaleSpeed, 0.0f, std::max(0.0f, maxScaleSpeed));
    moveVector = moveDir * scaleSpeed * Tuning().speedMove;
    lookAtPoint = transform().position() + moveDir;
    isResetAnim = true;
    isMoving = true;
}

// Brings scaleSpeed to zero over 0.3 to 0.5 seconds. Walk no longer runs by then, so the tween's
// update has to recompute moveVector. The tween carries the object's instance id, the same one
// MoveToEndTarget kills, so a win cancels a slow-down still under way.
void BotHumanController::StartSlowDown() {
    isResetAnim = false;
    ks::Ref<BotHumanController> self(this);
    ks::Tweens::Field(*this, &BotHumanController::scaleSpeed, 0.0f,
                      world().random().Range(0.3f, 0.5f))
        .SetId(gameObject().GetInstanceID())
        .OnUpdate([self] {
            if (BotHumanController* b = self.get())
                b->moveVector = b->moveDir * b->scaleSpeed * b->Tuning().speedMove;
        })
        .OnComplete([self] {
            if (self) self->isMoving = false;
        });
}

bool BotHumanController::MoveCondition() {
    return CharacterHumanBase::MoveCondition();
}

// ---- move events ------------------------------------------------------------------------------

void BotHumanController::OnStartMove() {
    CharacterHumanBase::OnStartMove();
    isCanMove = true;
    isPauseMove = false;
    MoveRight();
}

void BotHumanController::OnContinueMove() {
    if (isWin) return;
    isPauseMove = false;
    ks::Random& random = world().random();
    // Each green light starts from a fresh speed and a fresh ceiling, so the bots do not move in
    // step. A start above the ceiling is cut down to it by the next Walk.
    scaleSpeed = random.Range(0.0f, 1.0f);
    maxScaleSpeed = random.Range(Tuning().minScaleSpeed, Tuning().maxScaleSpeed);
    MoveRight();
}

// Draws in two stages. The first decides between right and wrong; only a right result draws a
// second row and invokes its handler now. A wrong result just stays in currentMoveData, and the
// bot walks on until OnPauseMove acts on it.
void BotHumanController::MoveRight() {
    int r = 0;
    currentMoveData = movetable::Draw(world().random(), moveDatas, drawnMoveDatas_.rows, r);
    if (!currentMoveData || currentMoveData->moveType != MoveType::Right) return;
    currentRightMoveData =
        movetable::Draw(world().random(), moveRightDatas, drawnMoveRightDatas_.rows, r);
    ks::Log::Info("Rand " + gameObject().name() + " " + std::to_string(r));
    if (currentRightMoveData)
        Invoke(movetable::HandlerName(currentRightMoveData->moveRightType), 0);
}

void BotHumanController::OnPauseMove() {
    if (isWin) return;
    // Bots that drew a right move chose their handler back in MoveRight, so the pause event gives
    // them nothing to do.
    if (!currentMoveData || currentMoveData->moveType != MoveType::Wrong) return;
    int r = 0;
    currentWrongMoveData =
        movetable::Draw(world().random(), moveWrongDatas, drawnMoveWrongDatas_.rows, r);
    if (currentWrongMoveData)
        Invoke(movetable::HandlerName(currentWrongMoveData->moveWrongType), 0);
}

void BotHumanController::OnFrighten() {
    if (isWin) return;
    // Drops stops and restarts still waiting in a routine, which would otherwise change the flags
    // after the fright. The speed of 1 set below is still capped by maxScaleSpeed in the next
    // Walk.
    StopAllRoutines();
    isPauseMove = false;
    scaleSpeed = 1;
}

void BotHumanController::SetBotMoveState(bool _isMoving) {
    isMoving = _isMoving;
    isPauseMove = !_isMoving;
}

// ---- handlers -------------------------------------------------------------------------------

void BotHumanController::HandleNotMove() {
    isMoving = false;
    isPauseMove = true;
    ks::Log::Info("-> Handle NotMove");
    // On a roll of 0 or 1 no routine starts, and the bot stands until a later event lowers
    // isPauseMove.
    if (world().random().Range(0, 9) > 1) StartRoutine(DelayToContinueMove());
}

ks::Routine BotHumanController::DelayToContinueMove() {
    co_await ks::Wait::Seconds(world().random().Range(0.2f, 1.0f));
    SetBotMoveState(true);
}

void BotHumanController::HandleMoveRight() {
    ks::Log::Info("-> Handle Move Right");
    AdminController* admin = adminController.get();
    // The reference taken in the base start may be empty, so the current instance is asked for
    // before giving up.
    if (!admin) admin = AdminController::GetInstance();
    if (!admin) {
        // No referee to plan against: the bot walks this green light out.
        ks::Log::Warning("BotHumanController: no referee; the bot does not plan its stop");
        return;
    }
    StartRoutine(DelayStopFromMoveRight(admin->TotalTimeRotateToScan()));
}

// Ends the walk between a second and half a second before T runs out: with T = 4 the pause comes
// after 3 to 3.5 seconds. Only isPauseMove is raised here; Update then halts the bot or starts the
// slow-down.
ks::Routine BotHumanController::DelayStopFromMoveRight(float T) {
    co_await ks::Wait::Seconds(world().random().Range(T - 1, T - 0.5f));
    isPauseMove = true;
}

// The private copy's tween is applied nowhere: the bot walks on into the red light until it
// completes, and only then slows down for real.
void BotHumanController::HandleStillMoveAfterScan() {
    // Both lambdas outlive this call, so the value they share lives on the heap. The tween serves
    // as a delay of 0.2 to 0.7 seconds.
    auto copy = std::make_shared<float>(scaleSpeed);
    ks::Ref<BotHumanController> self(this);
    world()
        .tweens()
        .To([copy] { return *copy; }, [copy](float v) { *copy = v; }, 0.0f,
            world().random().Range(0.2f, 0.7f))
        .SetTarget(this)
        .OnComplete([self] {
            if (self) self->DelayStopFromPause();
        });
}

// The flags change only when this second tween ends. After HandleStillMoveAfterScan the bot
// therefore pauses 0.4 to 1.1 seconds after that handler ran (0.2 + 0.2 up to 0.7 + 0.4).
void BotHumanController::DelayStopFromPause() {
    ks::Ref<BotHumanController> self(this);
    ks::Tweens::Field(*this, &BotHumanController::scaleSpeed, 0.0f,
                      world().random().Range(0.2f, 0.4f))
        .OnComplete([self] {
            BotHumanController* b = self.get();
            if (!b) return;
            b->isMoving = false;
            b->isPauseMove = true;
        });
}

void BotHumanController::HandleStopThenMove() {
    ks::Log::Info("-> HandleStopThenMove");
    StartRoutine(DelayStopThenMove());
}

// isMoving is lowered for the 0.2 to 0.5 seconds of the stop and raised again with the restart.
ks::Routine BotHumanController::DelayStopThenMove() {
    SetBotMoveState(false);
    co_await ks::Wait::Seconds(world().random().Range(0.2f, 0.5f));
    SetBotMoveState(true);
}

void BotHumanController::HandleScanAroundToPushIt() {}

void BotHumanController::HandleAlmostFall() {
    ks::Log::Info("-> HandleAlmostFall");
    // Ends the walk at once but leaves isMoving as it is; DelayStopAlmostFall lowers it 0.1 to 0.3
    // seconds later at the latest.
    isPauseMove = true;
    StartRoutine(DelayStopAlmostFall());
}

ks::Routine BotHumanController::DelayStopAlmostFall() {
    co_await ks::Wait::Seconds(world().random().Range(0.1f, 0.3f));
    SetBotMoveState(false);
}

// ---- win and reset ----------------------------------------------------------------------------

void BotHumanController::Win() {
    // The base has the same guard but cannot report it back, so without this one a second call
    // would start the end walk again.
    if (isWin) return;
    CharacterHumanBase::Win();
    isPauseMove = true;
    MoveToEndTarget();
}

void BotHumanController::ResetState() {
    CharacterHumanBase::ResetState();
    // Both flags hold the bot still until OnStartMove reverses them.
    isCanMove = false;
    isPauseMove = true;
    isMoving = false;
    InitName();
}

// The handlers are invoked by name, so a name registered here must match what
// movetable::HandlerName returns for its move type.
KS_REFLECT(BotHumanController) {
    using B = BotHumanController;
    t.Field("isPauseMove", &B::isPauseMove);
    t.Field("maxScaleSpeed", &B::maxScaleSpeed);
    t.Field("currentMoveData", &B::currentMoveData);
    t.Field("currentRightMoveData", &B::currentRightMoveData);
    t.Field("currentWrongMoveData", &B::currentWrongMoveData);
    t.Field("moveDatas", &B::moveDatas);
    t.Field("moveRightDatas", &B::moveRightDatas);
    t.Field("moveWrongDatas", &B::moveWrongDatas);
    t.Method("MoveRight", &B::MoveRight);
    t.Method("InitMovePercentData", &B::InitMovePercentData);
    t.Method("SetBotMoveState", &B::SetBotMoveState);
    t.Method("HandleNotMove", &B::HandleNotMove);
    t.Method("HandleMoveRight", &B::HandleMoveRight);
    t.Method("HandleStillMoveAfterScan", &B::HandleStillMoveAfterScan);
    t.Method("HandleStopThenMove", &B::HandleStopThenMove);
    t.Method("HandleScanAroundToPushIt", &B::HandleScanAroundToPushIt);
    t.Method("HandleAlmostFall", &B::HandleAlmostFall);
    t.Method("DelayStopFromPause", &B::DelayStopFromPause);
}
