// The game manager: start-up, mode spawning, the win/lose/next/retry/skip flows, the review
// prompt, the blackboard countdown and the camera views.
#include "gameflow/GameManager.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audiofx/SoundManager.h"
#include "characters/CharacterManager.h"
#include "characters/FinishLine.h"
#include "characters/PlayerBase.h"
#include "gameflow/Popup.h"
#include "gameflow/PopupAnim.h"
#include "gameflow/ScaleCamera.h"
#include "modes/light/AdminController.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/ReviewService.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "services/AnalyticEvent.h"
#include "shared/EventID.h"
#include "shared/ModeName.h"
#include "shared/SavedKeys.h"

namespace {

// Between two countdowns the blackboard names the mode it is for.
const char* BlackboardName(int modeIndex) {
    // The cast takes any number; an index that matches no named mode falls through to the empty
    // name below.
    switch (static_cast<ModeName>(modeIndex)) {
        case ModeName::Light:
            return "RACE";
        case ModeName::Candy:
            return "CANDY";
        case ModeName::Bridge:
            return "BRIDGE";
    }
    return "";
}

ks::SettingsStore& Store(ks::World& world) {
    return world.Service<ks::SettingsService>().store();
}

// A null reference is skipped, so the flows still run in a scene that lacks some of these objects.
void SetActive(const ks::Ref<ks::GameObject>& object, bool active) {
    if (auto* o = object.get()) o->SetActive(active);
}

// The same for a reference to a component: the whole object that carries it is switched, not just
// the component.
template <class T>
void SetObjectActive(const ks::Ref<T>& component, bool active) {
    if (auto* c = component.get()) c->gameObject().SetActive(active);
}

void ResetReferee([[maybe_unused]] const ks::Ref<AdminController>& admin) {
    if (auto* a = admin.get()) a->ResetState();
}

// Seasons and mode indices count up for good; at the top they stay, as the coins do, instead of
// wrapping to a negative number that the next start would reset to the first season.
int Next(int value) {
    return value == INT_MAX ? INT_MAX : value + 1;
}

// Index 2 gives "Assets/Prefabs/Mode/Mode2.prefab"; the template files have to follow this
// numbering, from 0 up without gaps, because modes load in index order.
std::string ModeKey(int index) {
    return "Assets/Prefabs/Mode/Mode" + std::to_string(index) + ".prefab";
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------

void GameManager::SetSeasonIndex(int value) {
    // Field, stored value and label change together here. Writing seasonIndex directly would leave
    // the other two behind.
    seasonIndex = value;
    Store(world()).SetInt(SavedKeys::Season, value);
    if (auto* label = seasonText.get()) label->SetText("Season " + std::to_string(value));
}

void GameManager::SetCurrentCoin(int value) {
    currentCoin = value;
    Store(world()).SetInt(SavedKeys::CurrentCoin, value);
}

// ---- lifecycle ----------------------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
}

void GameManager::Start() {
    if (auto* line = startingLine.get()) line->SetEnabled(true);
    RegisterEventStartMove();
    adsManager = AdsManager::Instance.get();
    if (auto* ads = adsManager.get()) ads->StartInitAds();

    ks::SettingsStore& store = Store(world());
    int season = store.GetInt(SavedKeys::Season, 1);
    if (season < 1) {
        // Seasons count from 1; a lower stored number would label the season 0 or below and
        // never reach the first season's review.
        ks::Log::Warning("Stored season " + std::to_string(season) + " is below 1; using 1");
        season = 1;
    }
    // Goes through the setter even though the number was just read: this fills in the label and
    // writes a corrected season back to the store.
    SetSeasonIndex(season);
    SetCurrentCoin(store.GetInt(SavedKeys::CurrentCoin, 0));
    // Nothing is spawned yet at this point, so this normally begins an asynchronous load, and the
    // first mode appears in a later step.
    SpawnNextMode();
    world().time().SetTargetFrameRate(60);
}

void GameManager::Update() {
    // Input is looked up as an optional service; a world without it simply has no development
    // keys.
    auto* input = world().FindService<ks::Input>();
    if (!input) return;
    if (input->GetDevKeyDown(ks::Key::Q)) world().ReloadScene();
    if (input->GetDevKeyDown(ks::Key::F)) ks::Log::Info("Pause requested (development key F)");
}

// ---- flow ---------------------------------------------------------------------------------

void GameManager::RegisterEventStartMove() {
    auto& bus = GameEvents(world());
    // The earlier registration is taken out first, so that calling this method again replaces the
    // handler instead of having one start handled twice.
    bus.Remove(this, EventID::StartMove, startMoveToken_);
    ks::Ref<GameManager> self(this);
    _OnStartMove = [self](void*) {
        if (auto* gm = self.get()) gm->OnStartMove();
    };
    startMoveToken_ = bus.Register(this, EventID::StartMove, _OnStartMove);
}

void GameManager::OnStartMove() {
    if (auto* line = startingLine.get()) line->SetEnabled(false);
    if (auto* analytics = AnalyticEvent::Instance.get())
        analytics->PushEventModeName(AnalyticEvents::PLAY_);
}

// Makes modeIndex the visible mode. With modes 0 and 1 spawned, index 1 is swapped in at once,
// while index 2 goes to LoadNextTemplate and is finished by the load's callback. Until then the
// previous mode stays visible.
void GameManager::SpawnNextMode() {
    if (modeIndex < 0) {
        ks::Log::Warning("Mode index " + std::to_string(modeIndex) + " is below 0; nothing shown");
        return;
    }
    if (modeIndex >= static_cast<int>(modesSpawned.size())) {
        LoadNextTemplate();
        return;
    }
    // Off before on: when the same mode is played again both references name one object, and the
    // other order would leave it hidden.
    SetActive(currentModeObj, false);
    currentModeObj = modesSpawned[static_cast<size_t>(modeIndex)];
    SetActive(currentModeObj, true);
}

// True when the object on show is the one modeIndex asks for. The bounds are tested before the
// element is read; a negative index, which the cast turns into a huge number, is turned away by
// the first test.
bool GameManager::ShowsModeIndex() const {
    const auto index = static_cast<size_t>(modeIndex);
    return modeIndex >= 0 && index < modesSpawned.size() &&
           currentModeObj.get() == modesSpawned[index].get();
}

// Templates load in index order, so element i of modesSpawned stays mode i even when the index
// jumps ahead (the development control): the modes in between load first, kept hidden.
void GameManager::LoadNextTemplate() {
    // The mode to load is the next free slot, not modeIndex. With only mode 0 spawned and
    // modeIndex at 3, this loads mode 1, whose callback asks again for 2 and then for 3; modes 1
    // and 2 stay hidden.
    const int index = static_cast<int>(modesSpawned.size());
    // A second request while a load is under way waits for it; its completion continues.
    if (loadPending_) return;
    if (index < modeIndex)
        ks::Log::Info("Mode " + std::to_string(modeIndex) + " is not loaded: loading mode " +
                      std::to_string(index) + " on the way");
    loadPending_ = true;
    ks::Ref<GameManager> self(this);
    world().Service<ks::AssetRegistry>().LoadAsync(
        ModeKey(index), [self, index](const ks::Template* handle) {
            GameManager* gm = self.get();
            if (!gm) return;  // the scene went while the template loaded
            // Cleared before the branches below, because they may ask for the next load, which a
            // pending flag would refuse.
            gm->loadPending_ = false;
            if (!handle) {
                // Nothing is shown: the previous mode is put away, and the next request for
                // this index loads again.
                ks::Log::Error("Mode template failed to load: " + ModeKey(index));
                SetActive(gm->currentModeObj, false);
                return;
            }
            // The instance may be appended only while the list is as long as it was at the
            // request; otherwise the mode would land in a slot with another number.
            if (index != static_cast<int>(gm->modesSpawned.size())) return;
            if (index == gm->modeIndex) {
                gm->OnLoadDone(handle);
                return;
            }
            // Not the mode wanted now: kept hidden, and the flow goes on towards modeIndex.
            ks::GameObject* instance = handle->Instantiate(gm->world());
            instance->SetActive(false);
            gm->modesSpawned.emplace_back(instance);
            // The flow may have gone back, during the load, to a mode that is already on show. The
            // chain of loads then ends here.
            if (!gm->ShowsModeIndex()) gm->SpawnNextMode();
        });
}

void GameManager::OnLoadDone(const ks::Template* handle) {
    if (!handle) return;
    SetActive(currentModeObj, false);
    ks::GameObject* instance = handle->Instantiate(world());
    currentModeObj = instance;
    // The end of the list is slot modeIndex here: the callback has checked that the loaded index
    // equals both the list's length and modeIndex.
    modesSpawned.emplace_back(instance);
    // The flow may have moved on while the template loaded (a retry back to mode 0).
    if (modeIndex != static_cast<int>(modesSpawned.size()) - 1) SpawnNextMode();
}

// The first result of a match stands: once isWin or isGameOver is set, further wins and losses are
// ignored until ResetState clears both.
void GameManager::ShowWin() {
    if (isWin || isGameOver) return;
    if (auto* ps = confettiPs.get()) {
        ps->gameObject().SetActive(true);
        ps->Play();
    }
    if (auto* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(SingleSoundFx::Cenfetti, false);
    if (auto* analytics = AnalyticEvent::Instance.get())
        analytics->PushEventModeName(AnalyticEvents::WIN_);
    isWin = true;
    // Has to come before AdvanceMode, since it reads modeIndex: the name written is that of the
    // mode just won.
    ResetBlackboardTime();
    // Saturates rather than wrapping round on an absurd stored count.
    SetCurrentCoin(currentCoin > INT_MAX - 1000 ? INT_MAX : currentCoin + 1000);
    // The index moves on now, before the popup appears. NextMatch therefore only resets and spawns
    // whatever modeIndex names, and must not advance it again.
    AdvanceMode();
    StartRoutine(DelayShowWin());
}

// With modeNum 3 the index runs 0, 1, 2 and then returns to 0 with the season one higher.
void GameManager::AdvanceMode() {
    if (modeIndex == modeNum - 1) {
        // Tested before the season is raised: at the end of the first season the value is still 1
        // here and would be 2 one step later.
        if (seasonIndex == 1) isShowInAppReview = true;
        SetSeasonIndex(Next(seasonIndex));
        modeIndex = 0;
    } else {
        modeIndex = Next(modeIndex);
    }
}

ks::Routine GameManager::DelayShowWin() {
    SetActive(blackboard, false);
    SetObjectActive(seasonText, false);
    if (auto* overlay = winloseParent.get()) {
        overlay->gameObject().SetActive(true);
        // Only the copy is made clear; winloseParentColor keeps its own alpha and is put on the
        // overlay after the delay, together with the popup.
        ks::Color c = winloseParentColor;
        c.a = 0;
        overlay->color = c;
    }
    co_await ks::Wait::Seconds(delayShowWin);
    ResetReferee(adminController);
    if (auto* overlay = winloseParent.get()) overlay->color = winloseParentColor;
    SetActive(winPopup, true);
}

// Leaves modeIndex alone, unlike ShowWin: Replay sets it to 0 itself, and SkipLevelSuccess has to
// advance from the mode that was lost.
void GameManager::ShowLose() {
    if (isGameOver || isWin) return;
    if (auto* analytics = AnalyticEvent::Instance.get())
        analytics->PushEventModeName(AnalyticEvents::LOSE_);
    ks::Log::Error(" +>>>>>>>>>    Show LOSE nè má ơi!!!!!!");
    isGameOver = true;
    ResetBlackboardTime();
    StartRoutine(DelayShowLose());
}

ks::Routine GameManager::DelayShowLose() {
    // The overlay takes the taps at once but stays clear for a moment, so the elimination is
    // seen before the screen dims under the popup.
    if (auto* overlay = winloseParent.get()) {
        overlay->gameObject().SetActive(true);
        ks::Color c = winloseParentColor;
        c.a = 0;
        overlay->color = c;
    }
    SetActive(blackboard, false);
    SetObjectActive(seasonText, false);
    // Dimming runs as a routine of its own, so its delay and the popup's count from the same
    // moment. With loseDimDelay 1 and delayShowLose 3, the screen dims after one second and the
    // popup comes after three, not four.
    StartRoutine(DimLoseOverlay());
    co_await ks::Wait::Seconds(delayShowLose);
    if (auto* overlay = winloseParent.get()) overlay->color = winloseParentColor;
    ResetReferee(adminController);
    SetActive(losePopup, true);
}

ks::Routine GameManager::DimLoseOverlay() {
    co_await ks::Wait::Seconds(loseDimDelay);
    // A reset during the wait has cleared isGameOver; the dimming belongs to a loss that is over
    // and is dropped.
    if (!isGameOver) co_return;
    if (auto* overlay = winloseParent.get()) overlay->color = winloseParentColor;
}

void GameManager::NextMatch() {
    if (auto* ps = confettiPs.get()) {
        ps->gameObject().SetActive(false);
        ps->Stop();
    }
    // Before the spawn, so that the result flags of the last match are already clear when the next
    // mode's object becomes active.
    ResetState();
    if (auto* ads = AdsManager::Instance.get()) ads->ShowInterstitialImmediate();
    SpawnNextMode();
    if (isShowInAppReview) StartRoutine(LaunchReview());
}

// Returns to mode 0, whichever mode was lost, and keeps season and coins. If mode 0 is already in
// modesSpawned, its instance is reactivated instead of being made again.
void GameManager::Replay() {
    ResetState();
    if (auto* ads = AdsManager::Instance.get()) ads->CheckAndShowInterstitial();
    modeIndex = 0;
    SpawnNextMode();
    if (auto* analytics = AnalyticEvent::Instance.get())
        analytics->PushEvent(AnalyticEvents::BUTTON_RETRY_CLICKED);
}

// The level is skipped only from the ad's callback, so without an ads manager the request does
// nothing. The callback holds a reference that is checked when it runs, as the manager may be gone
// by then.
void GameManager::SkipLevel() {
    auto* ads = AdsManager::Instance.get();
    if (!ads) return;
    ks::Ref<GameManager> self(this);
    ads->CheckAndShowRewardedAd([self] {
        if (auto* gm = self.get()) gm->SkipLevelSuccess();
    });
}

// Meant to work after a loss as well, so it tests isWin alone and drops isGameOver. It counts as a
// win for the analytics and advances the mode, but gives no coins and shows no confetti or popup.
void GameManager::SkipLevelSuccess() {
    if (isWin) return;
    // Stands only until ResetState below clears it; in between, a second call returns at the test
    // above.
    isWin = true;
    isGameOver = false;
    if (auto* analytics = AnalyticEvent::Instance.get()) {
        analytics->PushEventModeName(AnalyticEvents::WIN_);
        analytics->PushEvent(AnalyticEvents::BUTTON_NEXT_CLICKED);
    }
    ResetBlackboardTime();
    AdvanceMode();
    ResetState();
    SpawnNextMode();
}

// The clean-up shared by NextMatch, Replay and SkipLevelSuccess. It touches neither modeIndex nor
// season nor coins, and it spawns nothing: the caller settles the index and then calls
// SpawnNextMode.
void GameManager::ResetState() {
    SetActive(blackboard, true);
    SetObjectActive(seasonText, true);
    if (auto* sound = SoundManager::Instance.get()) sound->PlayButtonSound();
    SetActive(winPopup, false);
    SetActive(losePopup, false);
    SetObjectActive(winloseParent, false);
    SetActive(tutorialText, true);
    if (auto* crowd = CharacterManager::Instance.get()) crowd->SetActiveAllCharacter(true);
    if (auto* player = PlayerBase::Instance.get()) player->ResetState();
    if (auto* crowd = characterManager.get()) crowd->ResetAllEnemy();
    ResetReferee(adminController);
    // The flags drop after the resets above, so a win or loss raised by one of those steps is
    // still ignored when the match had already ended.
    isWin = false;
    isGameOver = false;
    if (auto* line = finishLine.get()) line->rankIndex = 1;
}

// Light starts its referee directly, while Candy first opens its selection popup. For any other
// index, Bridge included, putting the text away is all that happens here.
void GameManager::StartGameFromTut() {
    SetActive(tutorialText, false);
    if (modeIndex == static_cast<int>(ModeName::Candy)) {
        SetObjectActive(selectCandy, true);
    } else if (modeIndex == static_cast<int>(ModeName::Light)) {
        if (auto* line = startingLine.get()) line->SetEnabled(true);
        if (auto* admin = adminController.get()) admin->StartGame();
    }
}

void GameManager::ShowConfirmToClose(std::string msg) {
    if (auto* popup = confirmPopup.get()) popup->ShowConfirmToClose(std::move(msg));
}

// Supplies the popup that StartGameFromTut opens in the candy mode; while the reference is null,
// that step is skipped.
void GameManager::SettingCandyMode(PopupAnim* selectCandyPopup) {
    selectCandy = selectCandyPopup;
}

void GameManager::RemoveAds() {
    isRemoveAds = true;
}

// Ends the season from whichever mode is current. Only the numbers change: SpawnNextMode has to
// follow before mode 0 is seen.
void GameManager::WinAll() {
    if (seasonIndex == 1) isShowInAppReview = true;
    SetSeasonIndex(Next(seasonIndex));
    modeIndex = 0;
}

// Steps the index without AdvanceMode's wrap: with modeNum 3 it goes from 2 to 3, and the season
// stays. As in WinAll, nothing is spawned.
void GameManager::WinMode() {
    modeIndex = Next(modeIndex);
}

// Runs in two waits: one for the ticket, one for the review flow launched with that ticket. An
// error in the first ends the routine, because there is then no ticket to launch with.
ks::Routine GameManager::LaunchReview() {
    co_await ks::Wait::Seconds(0.1f);
    ks::Log::Error("show review");
    // The service answers in a later frame, possibly after this manager is gone: the answer
    // goes into shared state, never into the routine's frame.
    struct Answer {
        bool done = false;
        ks::ReviewErrorCode code = ks::ReviewErrorCode::NoError;
        ks::ReviewTicket ticket;
    };
    auto answer = std::make_shared<Answer>();
    ks::ReviewService& review = world().Service<ks::Services>().review();
    review.RequestReviewFlow([answer](ks::ReviewErrorCode code, ks::ReviewTicket ticket) {
        answer->done = true;
        answer->code = code;
        answer->ticket = ticket;
    });
    // Named awaiters: a temporary one holding a lambda is destroyed twice by this compiler.
    const ks::Wait::Until requested([answer] { return answer->done; });
    co_await requested;
    if (answer->code != ks::ReviewErrorCode::NoError) {
        ks::Log::Error(ks::ReviewErrorCodeName(answer->code));
        co_return;
    }
    reviewTicket = answer->ticket.id;
    // A fresh Answer is needed: the first one already has done set, and reusing it would end the
    // second wait at once.
    auto launched = std::make_shared<Answer>();
    review.LaunchReviewFlow(answer->ticket, [launched](ks::ReviewErrorCode code) {
        launched->done = true;
        launched->code = code;
    });
    const ks::Wait::Until finished([launched] { return launched->done; });
    co_await finished;
    // Reset on success and failure alike, so the ticket's id is held only while the launched flow
    // runs.
    reviewTicket = 0;
    if (launched->code != ks::ReviewErrorCode::NoError)
        ks::Log::Error(ks::ReviewErrorCodeName(launched->code));
}

// ---- blackboard countdown -----------------------------------------------------------------

std::string GameManager::FormatTime(int totalSeconds) {
    // Widened before the sign is dropped, because the absolute value of INT_MIN does not fit in an
    // int.
    const long long s = std::llabs(static_cast<long long>(totalSeconds));
    char buffer[8];
    // Minutes wrap at 60 and hours are not shown: 3725 seconds are 62 minutes and 5 seconds,
    // written "02:05". Both parts stay below 60, so the text takes five characters and its
    // terminator, within the buffer's eight.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>((s / 60) % 60),
                  static_cast<int>(s % 60));
    return buffer;
}

// Sets the clock but not the label. A running countdown reads the same field, so it goes on from
// the new number and shows it at its next tick; SetTimeIntoText also writes the label at once.
void GameManager::SetupTotalTime(int totalTime) {
    timeRemaining = totalTime;
}

void GameManager::SetTextToBlackBoard(std::string showText) {
    if (auto* label = countdownUiText.get()) label->SetText(std::move(showText));
}

void GameManager::SetTimeIntoText(int totalTime) {
    timeRemaining = totalTime;
    SetTextToBlackBoard(FormatTime(totalTime));
}

void GameManager::CountdownPlayGame(std::function<void()> timeoutCallback) {
    // One clock at a time: a second start replaces the running one, which the reset could no
    // longer reach once its handle was overwritten.
    if (starCountdownPlayGameIE) StopRoutine(starCountdownPlayGameIE);
    // The routine counts from whatever timeRemaining holds, so the time has to be set before the
    // countdown starts.
    starCountdownPlayGameIE = StartRoutine(StarCountdownPlayGame(std::move(timeoutCallback)));
}

ks::Routine GameManager::StarCountdownPlayGame(std::function<void()> timeoutCallback) {
    ks::Log::Info("Start count down");
    const ks::Wait::Seconds tick(1.0f);
    for (;;) {
        // Zero is still shown for a full second, since only a negative number ends the clock. From
        // 2 the label reads 00:02, 00:01, 00:00, and the callback comes three ticks after the
        // start.
        if (timeRemaining < 0) {
            // Cleared before the callback, which may itself start a new countdown or reset the
            // board. With the old handle still in place those calls would try to stop the very
            // routine that is running them, and clearing it afterwards would lose a new one.
            starCountdownPlayGameIE = {};
            if (timeoutCallback) timeoutCallback();
            co_return;
        }
        // An exact match, tested once a tick: the sound begins as 10 comes up on the board, and a
        // clock set below 10 goes without it.
        if (timeRemaining == 10) {
            if (auto* sound = SoundManager::Instance.get())
                countdownAudio = sound->PlayAndReturnSingleSoundFx(SingleSoundFx::Countdown, false);
        }
        SetTextToBlackBoard(FormatTime(timeRemaining));
        co_await tick;
        timeRemaining -= 1;
    }
}

// Stops the clock without running its timeout callback and puts the mode's name back on the board.
// The result flows call it so that a finished match cannot time out later.
void GameManager::ResetBlackboardTime() {
    SetTextToBlackBoard(BlackboardName(modeIndex));
    if (starCountdownPlayGameIE) StopRoutine(starCountdownPlayGameIE);
    // The pooled source may have moved on to another effect; stop it only while it still plays
    // the countdown.
    if (auto* audio = countdownAudio.get()) {
        auto* sound = SoundManager::Instance.get();
        const auto index = static_cast<size_t>(SingleSoundFx::Countdown);
        // If the sound manager is gone or its list has no countdown entry, the clip cannot be
        // compared, and the source is stopped anyway.
        if (!sound || index >= sound->singleSoundClips.size() ||
            audio->clip == sound->singleSoundClips[index])
            audio->Stop();
    }
    countdownAudio = nullptr;
}

// ---- camera views -------------------------------------------------------------------------

void GameManager::SettingCameraView(ks::Vec3 followOffset, ks::Vec3 eulerAngle, float fov) {
    auto* cam = cmCam.get();
    if (!cam) return;
    cam->followOffset = followOffset;
    cam->gameObject().transform().SetEulerAngles(eulerAngle);
    // The scaler multiplies the field of view: at 1.2, a requested 50 becomes 60. The moving
    // overload applies the same factor, so both end on the same view.
    cam->fieldOfView = ScaleCamera::scaler * fov;
}

// Jumps at once; the duration in cmTran is used only by the overload that takes a callback.
void GameManager::SettingCameraView(const CameraTransform& cmTran) {
    SettingCameraView(cmTran.followOffset, cmTran.eulerAngle, cmTran.fov);
}

void GameManager::SettingCameraView(ks::Vec3 followOffset, ks::Vec3 eulerAngle, float fov,
                                    std::function<void()> completeCallback, float duration) {
    auto* cam = cmCam.get();
    // With no camera the move is dropped together with its callback, so completeCallback runs only
    // at the end of a real move.
    if (!cam) return;
    // The tweens outlast this call, so their closures hold references instead of cam. Once the
    // camera is gone, the getters return a neutral value and the setters do nothing.
    ks::Ref<ks::VirtualCamera> rig(cam);
    ks::Ref<ks::Transform> rigTransform(&cam->gameObject().transform());
    auto& tweens = world().tweens();
    tweens
        .To([rig] { return rig ? rig->followOffset : ks::Vec3(0); },
            [rig](ks::Vec3 v) {
                if (auto* r = rig.get()) r->followOffset = v;
            },
            followOffset, duration)
        .SetTarget(cam);
    // The target angles are converted once and the rotation is tweened as a quaternion; no Euler
    // angles are read back from the camera on the way.
    tweens
        .To(
            [rigTransform] {
                return rigTransform ? rigTransform->rotation() : ks::Quat(1, 0, 0, 0);
            },
            [rigTransform](ks::Quat q) {
                if (auto* t = rigTransform.get()) t->SetRotation(q);
            },
            ks::math::FromEuler(eulerAngle), duration)
        .SetTarget(cam);
    // Of the three tweens, which share one duration, this one alone carries the callback, so a
    // move reports its end once and not three times.
    tweens
        .To([rig] { return rig ? rig->fieldOfView : 0.0f; },
            [rig](float v) {
                if (auto* r = rig.get()) r->fieldOfView = v;
            },
            ScaleCamera::scaler * fov, duration)
        .SetTarget(cam)
        .OnComplete([callback = std::move(completeCallback)] {
            if (callback) callback();
        });
}

void GameManager::SettingCameraView(const CameraTransform& cmTran,
                                    std::function<void()> completeCallback) {
    SettingCameraView(cmTran.followOffset, cmTran.eulerAngle, cmTran.fov,
                      std::move(completeCallback), cmTran.duration);
}

// ---- reflection ---------------------------------------------------------------------------

KS_REFLECT(GameManager) {
    using GM = GameManager;
    t.Field("startingLine", &GM::startingLine);
    t.Field("finishLine", &GM::finishLine);
    t.Field("characterManager", &GM::characterManager);
    t.Field("winloseParent", &GM::winloseParent);
    t.Field("winloseParentColor", &GM::winloseParentColor);
    t.Field("winPopup", &GM::winPopup);
    t.Field("losePopup", &GM::losePopup);
    t.Field("confettiPs", &GM::confettiPs);
    t.Field("delayShowWin", &GM::delayShowWin);
    t.Field("delayShowLose", &GM::delayShowLose);
    t.Field("loseDimDelay", &GM::loseDimDelay);
    t.Field("isWin", &GM::isWin);
    t.Field("isGameOver", &GM::isGameOver);
    t.ReadOnly("_OnStartMove", &GM::_OnStartMove);
    t.Field("adminController", &GM::adminController);
    t.Field("tutorialText", &GM::tutorialText);
    t.Field("isRemoveAds", &GM::isRemoveAds);
    t.Field("confirmPopup", &GM::confirmPopup);
    t.Field("adsManager", &GM::adsManager);
    t.Field("modeIndex", &GM::modeIndex);
    t.Field("seasonText", &GM::seasonText);
    t.Field("seasonIndex", &GM::seasonIndex);
    t.Field("modeNum", &GM::modeNum);
    t.ReadOnly("currentModeObj", &GM::currentModeObj);
    t.ReadOnly("modesSpawned", &GM::modesSpawned);
    t.Field("currentCoin", &GM::currentCoin);
    t.Field("blackboard", &GM::blackboard);
    t.Field("isShowInAppReview", &GM::isShowInAppReview);
    t.Field("cmCam", &GM::cmCam);
    t.Field("selectCandy", &GM::selectCandy);
    t.Field("countdownUiText", &GM::countdownUiText);
    t.Field("timeRemaining", &GM::timeRemaining);
    t.ReadOnly("countdownAudio", &GM::countdownAudio);
    t.ReadOnly("reviewTicket", &GM::reviewTicket);
    // These two go through the setters, so a write also reaches the store and, for the season, the
    // label. The plain entries seasonIndex and currentCoin above name the bare fields.
    t.Property("SeasonIndex", &GM::GetSeasonIndex, &GM::SetSeasonIndex);
    t.Property("CurrentCoin", &GM::GetCurrentCoin, &GM::SetCurrentCoin);

    t.Method("RegisterEventStartMove", &GM::RegisterEventStartMove);
    t.Method("OnStartMove", &GM::OnStartMove);
    t.Method("SpawnNextMode", &GM::SpawnNextMode);
    t.Method("ShowWin", &GM::ShowWin);
    t.Method("ShowLose", &GM::ShowLose);
    t.Method("NextMatch", &GM::NextMatch);
    t.Method("Replay", &GM::Replay);
    t.Method("SkipLevel", &GM::SkipLevel);
    t.Method("SkipLevelSuccess", &GM::SkipLevelSuccess);
    t.Method("ResetState", &GM::ResetState);
    t.Method("StartGameFromTut", &GM::StartGameFromTut);
    t.Method("ShowConfirmToClose", &GM::ShowConfirmToClose);
    t.Method("SettingCandyMode", &GM::SettingCandyMode);
    t.Method("RemoveAds", &GM::RemoveAds);
    t.Method("WinAll", &GM::WinAll);
    t.Method("WinMode", &GM::WinMode);
    t.Method("SetupTotalTime", &GM::SetupTotalTime);
    t.Method("SetTextToBlackBoard", &GM::SetTextToBlackBoard);
    t.Method("SetTimeIntoText", &GM::SetTimeIntoText);
    t.Method("CountdownPlayGame", &GM::CountdownPlayGame);
    t.Method("ResetBlackboardTime", &GM::ResetBlackboardTime);
    // The four overloads share one name, so each cast spells out the signature it means; without
    // it the member's address would be ambiguous.
    t.Method("SettingCameraView",
             static_cast<void (GM::*)(ks::Vec3, ks::Vec3, float)>(&GM::SettingCameraView));
    t.Method("SettingCameraView",
             static_cast<void (GM::*)(const CameraTransform&)>(&GM::SettingCameraView));
    t.Method("SettingCameraView",
             static_cast<void (GM::*)(ks::Vec3, ks::Vec3, float, std::function<void()>, float)>(
                 &GM::SettingCameraView));
    t.Method("SettingCameraView",
             static_cast<void (GM::*)(const CameraTransform&, std::function<void()>)>(
                 &GM::SettingCameraView));
}
