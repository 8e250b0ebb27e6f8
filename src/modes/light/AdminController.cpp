// The light referee's timeline: green light, lamp countdown, red light and sweep, the return
// to green, the executions at time-out, and the reset between attempts.
#include "modes/light/AdminController.h"

#include <string>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "gameflow/GameManager.h"
#include "modes/light/FieldOfViewPolygon.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routines/Routine.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "shared/EventID.h"
#include "shared/TweenID.h"

namespace {

// Each scan cycle passes through tween completions and routines rather than an Update loop.
// BackFaceState turns the head away and, when the turn ends, starts the delay that leads to
// ScanState; that turns the head back and hands over to the vision scanner, which later calls
// EndScanToBackFaceState to begin again. The countdown passed to the game manager can cut in with
// OnTimeOut, which stops the cycle and leads to the shots and the lose screen. Head turns of the
// cycle share the id AdminHeadRotate, and rotateToScanDuration sets both the lamp steps and the
// wait before the scan.
constexpr ks::Color kGreen{0, 1, 0, 1};
constexpr ks::Color kRed{1, 0, 0, 1};

void Post(ks::Component* who, EventID id) {
    GameEvents(who->world()).Post(who, id);
}

}  // namespace

void AdminController::Awake() {
    instance = ks::Ref<AdminController>(this);
}

void AdminController::Start() {
    gameManager = GameManager::Instance;
    characterManager = CharacterManager::Instance;
    audioSource = GetComponent<ks::AudioSource>();
    if (CharacterManager* cm = characterManager.get()) cm->RandomCharacterPosition();
}

// The lamps show red from the moment the component is enabled, until the first BackFaceState turns
// them green.
void AdminController::OnEnable() {
    RedLight();
}

// A turn left running would end in a completion callback that starts a routine or a scan for a
// disabled referee.
void AdminController::OnDisable() {
    world().tweens().Kill(TweenID::AdminHeadRotate);
}

// ---- play -----------------------------------------------------------------------------------

void AdminController::StartGame() {
    // The clock is filled before the countdown begins, which happens 0.1 s later in the routine.
    // Without gameplay data it is set to 0.
    if (GameManager* gm = gameManager.get()) {
        gm->timeRemaining = gameplayData ? gameplayData->totalCountdownTimer : 0;
    }
    StartRoutine(StarCountdownPlayGame());
}

// Opens the first green phase, then starts the clock. BackFaceState posts ContinueMove itself, so
// listeners get that event before StartMove.
ks::Routine AdminController::StarCountdownPlayGame() {
    co_await ks::Wait::Seconds(0.1f);
    BackFaceState();
    Post(this, EventID::StartMove);
    // The countdown may outlive this component, so the callback holds a Ref and does nothing once
    // the referee is gone.
    ks::Ref<AdminController> self(this);
    if (GameManager* gm = gameManager.get()) {
        gm->CountdownPlayGame([self] {
            if (AdminController* a = self.get()) a->OnTimeOut();
        });
    }
}

// Begins a green phase and is the point where the cycle closes: the first call comes from
// StarCountdownPlayGame, later ones from DelayBackFaceState.
void AdminController::BackFaceState() {
    state = State::BackFace;
    // Drawn anew for each green phase, in steps of a tenth of a second: a draw of 10 gives 2.0 +
    // 1.0 = 3.0 s. It must be set before GreenLight, whose lamp countdown divides it.
    rotateToScanDuration = 2.0f + 0.1f * static_cast<float>(world().random().Range(1, 19));
    Post(this, EventID::ContinueMove);
    if (ks::AudioSource* source = audioSource.get()) {
        source->clip = greenLightClip;
        source->Play();
    }
    GreenLight();
    ks::Transform* head = headObj ? &headObj->transform() : nullptr;
    // Without a head the lamps, sound and events still happen, but no scan follows, because
    // DelayScanState is started from the turn's completion.
    if (!head) return;
    ks::Ref<AdminController> self(this);
    ks::Tweens::LocalRotate(*head, backFaceEuler, headRotDuration)
        .SetEase(ks::Ease::Linear)
        .SetId(TweenID::AdminHeadRotate)
        .OnComplete([self] {
            // The wait starts when the turn has ended, so the green phase lasts headRotDuration
            // plus rotateToScanDuration.
            AdminController* a = self.get();
            if (!a) return;
            ks::Log::Info("Start delayt scan");
            a->StartRoutine(a->DelayScanState());
        });
}

void AdminController::GreenLight() {
    SetLight(kGreen);
    StartRoutine(LightCountDown());
}

// Turns one lamp pair red after each third of the wait plus 0.15 s. With rotateToScanDuration at
// 3.0 the step is 1.15 s, so the pairs change at about 1.15, 2.30 and 3.45 s. This count starts
// together with the head turn, while the 3.0 s wait starts after it; ScanState paints all pairs
// red in either case.
ks::Routine AdminController::LightCountDown() {
    const float d = rotateToScanDuration / 3.0f + 0.15f;
    for (int i = 0; i < 3; ++i) {
        co_await ks::Wait::Seconds(d);
        SetLampPair(i, kRed);
    }
}

ks::Routine AdminController::DelayScanState() {
    ks::Log::Info(ks::PrefixedNumber("Delay scan rotateToScanDuration = ", rotateToScanDuration));
    co_await ks::Wait::Seconds(rotateToScanDuration);
    ScanState();
}

// Movement is paused before the head starts to turn, and the scan starts when the turn completes,
// so contestants have headRotDuration seconds to come to rest before StartScan.
void AdminController::ScanState() {
    Post(this, EventID::PauseMove);
    RedLight();
    if (ks::GameObject* head = headObj.get()) {
        // The callback needs the scanner alone, so it holds a Ref to that and checks it again when
        // the turn ends.
        ks::Ref<FieldOfViewPolygon> scanner = fieldOfViewPolygon;
        ks::Tweens::LocalRotate(head->transform(), scanEuler, headRotDuration)
            .SetId(TweenID::AdminHeadRotate)
            .OnComplete([scanner] {
                if (FieldOfViewPolygon* f = scanner.get()) f->StartScan();
            });
    }
    if (ks::AudioSource* source = audioSource.get()) {
        source->clip = redLightClip;
        source->Play();
    }
    ks::Log::Error("Scane State ne");
    if (ks::Animator* warning = warningImgAnim.get()) warning->SetTrigger("Active");
}

// Called by the scanner when its last swing ends. The wait runs as a routine of this component, so
// switching the scanner off at its end does not touch the routine doing it.
void AdminController::EndScanToBackFaceState() {
    StartRoutine(DelayBackFaceState());
}

ks::Routine AdminController::DelayBackFaceState() {
    // Drawn per scan from the gameplay data; without that data the wait is zero seconds.
    rotateToBackFaceDuration =
        gameplayData ? gameplayData->RandomTimeToBackFace(world().random()) : 0.0f;
    co_await ks::Wait::Seconds(rotateToBackFaceDuration);
    // The scanner stays active through the wait above. No wait separates these two steps, so
    // contestants are told to move and the scanner is switched off within the same resume of the
    // routine.
    BackFaceState();
    if (FieldOfViewPolygon* f = fieldOfViewPolygon.get()) f->gameObject().SetActive(false);
}

// ---- lamps ----------------------------------------------------------------------------------

void AdminController::RedLight() {
    SetLight(kRed);
}

void AdminController::SetLight(ks::Color color) {
    for (int i = 0; i < 3; ++i) SetLampPair(i, color);
}

// Paints lamp i of both rows. Each row is checked by itself, so uneven rows work: with three left
// lamps and two right ones, i = 2 paints the left lamp alone. Empty references are skipped; i must
// not be negative.
void AdminController::SetLampPair(int i, ks::Color color) {
    const auto paint = [&](std::vector<ks::Ref<ks::MeshRenderer>>& row) {
        if (i < static_cast<int>(row.size()))
            if (ks::MeshRenderer* lamp = row[i].get()) lamp->material().color = color;
    };
    paint(leftLights);
    paint(rightLights);
}

// ---- time-out and executions ----------------------------------------------------------------

void AdminController::OnTimeOut() {
    state = State::TimeOut;
    // Frees the head from a turn of the cycle, which would otherwise compete with the final turn
    // started below.
    world().tweens().Kill(TweenID::AdminHeadRotate);
    Post(this, EventID::Frighten);
    if (ks::GameObject* head = headObj.get()) {
        ks::Ref<AdminController> self(this);
        ks::Tweens::LocalRotate(head->transform(), scanEuler, headRotDuration).OnComplete([self] {
            if (AdminController* a = self.get()) a->DestroyAllCharacterActive();
        });
    }
    // The final turn is a tween, not a routine, so it survives this call;
    // DestroyAllCharacterActive starts the shooting routine later, when that turn completes.
    StopAllRoutines();
    // The green lamps' countdown is among the routines just stopped: without this the lamps
    // would stay half green while the doll turns to shoot everyone left.
    RedLight();
}

void AdminController::DestroyAllCharacterActive() {
    ks::Log::Error("Destroy all character activing");
    StartRoutine(DelayShootAllCharacterDead());
}

// Shoots the remaining contestants one after another with a random pause after each shot, then
// shows the lose screen. With three left, one of whom has won, there are two shots and three
// pauses, so the lose screen comes after roughly 0.3 to 0.6 s.
ks::Routine AdminController::DelayShootAllCharacterDead() {
    co_await ks::Wait::Seconds(world().random().Range(0.1f, 0.2f));
    // By index: a landing bullet may change the list while we wait between shots.
    for (size_t i = 0;; ++i) {
        // The manager and the list's size are read again on each pass, since either may have
        // changed during the pause. A missing manager or an empty list goes straight to ShowLose.
        CharacterManager* cm = characterManager.get();
        if (!cm || i >= cm->characterRemaining.size()) break;
        CharacterBase* c = cm->characterRemaining[i].get();
        // Winners and empty entries are passed over without a pause.
        if (!c || c->isWin) continue;
        c->Death(false);
        co_await ks::Wait::Seconds(world().random().Range(0.1f, 0.2f));
    }
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowLose();
}

// ---- reset ----------------------------------------------------------------------------------

void AdminController::ResetState() {
    state = State::None;
    StopAllRoutines();
    Post(this, EventID::PauseMove);
    // This stops the tweens of the whole world, not just the referee's, so the head's turn back to
    // scanEuler has to be started after it.
    world().tweens().KillAll();
    // Stopping tweens is not enough for the scanner: its own routine could still begin a swing, so
    // it stops that too and switches itself off.
    if (FieldOfViewPolygon* f = fieldOfViewPolygon.get()) f->ResetState();
    if (ks::GameObject* head = headObj.get())
        ks::Tweens::LocalRotate(head->transform(), scanEuler, headRotDuration);
    if (GameManager* gm = gameManager.get()) gm->ResetBlackboardTime();
    if (ks::AudioSource* source = audioSource.get()) source->Stop();
    RedLight();
}

// The list is kept by hand, and each string is separate from the C++ name beside it: renaming a
// member does not change the registered name, and a new member is not registered until it gets a
// line here.
KS_REFLECT(AdminController) {
    using A = AdminController;
    t.Field("gameplayData", &A::gameplayData);
    t.Field("redLightClip", &A::redLightClip);
    t.Field("greenLightClip", &A::greenLightClip);
    t.Field("headObj", &A::headObj);
    t.Field("headRotDuration", &A::headRotDuration);
    t.Field("warningImgAnim", &A::warningImgAnim);
    t.Field("fieldOfViewPolygon", &A::fieldOfViewPolygon);
    t.Field("backFaceEuler", &A::backFaceEuler);
    t.Field("scanEuler", &A::scanEuler);
    t.Field("rightLights", &A::rightLights);
    t.Field("leftLights", &A::leftLights);
    t.Field("gameManager", &A::gameManager);
    t.Field("characterManager", &A::characterManager);
    t.Field("audioSource", &A::audioSource);
    t.Field("state", &A::state);
    t.Field("rotateToBackFaceDuration", &A::rotateToBackFaceDuration);
    t.Field("rotateToScanDuration", &A::rotateToScanDuration);
    t.Property("TotalTimeRotateToScan", &A::TotalTimeRotateToScan);
    t.Method("StartGame", &A::StartGame);
    t.Method("ResetState", &A::ResetState);
    t.Method("EndScanToBackFaceState", &A::EndScanToBackFaceState);
    t.Method("BackFaceState", &A::BackFaceState);
    t.Method("ScanState", &A::ScanState);
    t.Method("GreenLight", &A::GreenLight);
    t.Method("RedLight", &A::RedLight);
    t.Method("SetLight", &A::SetLight);
    t.Method("DestroyAllCharacterActive", &A::DestroyAllCharacterActive);
    t.Method("OnTimeOut", &A::OnTimeOut);
}
