// The game manager: season and mode progression, the win, lose, retry and skip flows, coins,
// the blackboard countdown, camera views and the review prompt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/events/EventBus.h"
#include "shared/CameraTransform.h"

namespace ks {
// Forward declarations are enough here because the members below hold these types through ks::Ref
// or take them by pointer. Code that calls into one includes its header, as Celebration.cpp does
// for ParticleSystem.
class AudioSource;
class BoxCollider;
class Image;
class ParticleSystem;
class Template;
class Text;
class VirtualCamera;
class ReviewClient;
}  // namespace ks
class AdminController;
class AdsManager;
class CharacterManager;
class FinishLine;
class Popup;
class PopupAnim;

// Other components reach this object through the static Instance and pull what they need from it.
// OneTwoThreeController pushes a camera pose in when it is enabled, while Celebration polls the
// coin count and the confetti object in its LateUpdate, so neither has to be registered here.
class GameManager : public ks::Component {
    KS_COMPONENT(GameManager, ks::Component)

  public:
    // Callers test this for null before use, since they can run while no manager exists.
    static inline ks::Ref<GameManager> Instance;

    ks::Ref<ks::BoxCollider> startingLine;
    ks::Ref<FinishLine> finishLine;
    ks::Ref<ks::Image> winloseParent;
    // Black at 0.8 alpha, the same colour PopupAnim::DeactiveEvent gives back to a faded overlay.
    // That one comes from a separate constant, so changing the dimming here does not change it
    // there.
    ks::Color winloseParentColor{0, 0, 0, 0.8f};
    ks::Ref<ks::GameObject> winPopup;
    ks::Ref<ks::GameObject> losePopup;
    // Celebration watches whether this object is active in the hierarchy and moves it above the
    // player on the change from inactive to active. An effect that is left active is therefore not
    // placed again.
    ks::Ref<ks::ParticleSystem> confettiPs;
    float delayShowWin = 0;
    float delayShowLose = 0;
    float loseDimDelay = 0;  // of delayShowLose, before the screen dims
    bool isWin = false;
    bool isGameOver = false;
    // Empty until assigned. Calling an empty std::function throws std::bad_function_call, so test
    // it first.
    std::function<void(void*)> _OnStartMove;
    ks::Ref<AdminController> adminController;
    ks::Ref<CharacterManager> characterManager;
    ks::Ref<ks::GameObject> tutorialText;
    bool isRemoveAds = false;
    ks::Ref<Popup> confirmPopup;
    ks::Ref<AdsManager> adsManager;
    int modeIndex = 0;
    ks::Ref<ks::Text> seasonText;
    int seasonIndex = 0;
    int modeNum = 2;
    ks::Ref<ks::GameObject> currentModeObj;
    std::vector<ks::Ref<ks::GameObject>> modesSpawned;
    int currentCoin = 0;
    ks::Ref<ks::GameObject> blackboard;
    bool isShowInAppReview = false;
    ks::Ref<ks::VirtualCamera> cmCam;
    ks::Ref<PopupAnim> selectCandy;

    // ---- blackboard countdown ----
    ks::Ref<ks::Text> countdownUiText;
    int timeRemaining = 0;
    ks::Ref<ks::AudioSource> countdownAudio;
    ks::RoutineHandle starCountdownPlayGameIE;

    // ---- review flow under way ----
    int reviewTicket = 0;

    // ---- properties ----
    [[nodiscard]] int GetSeasonIndex() const { return seasonIndex; }
    void SetSeasonIndex(int value);
    // Celebration compares this with the value it saw in its last LateUpdate: a rise launches
    // flying coins, a fall is shown at once. Several changes within one frame are seen as their
    // sum.
    [[nodiscard]] int GetCurrentCoin() const { return currentCoin; }
    void SetCurrentCoin(int value);

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- flow ----
    void RegisterEventStartMove();
    void OnStartMove();
    void SpawnNextMode();
    void OnLoadDone(const ks::Template* handle);
    void ShowWin();
    ks::Routine DelayShowWin();
    void ShowLose();
    ks::Routine DelayShowLose();
    ks::Routine DimLoseOverlay();
    void NextMatch();
    void Replay();
    void SkipLevel();
    void SkipLevelSuccess();
    void ResetState();
    void StartGameFromTut();
    void ShowConfirmToClose(std::string msg);
    // The parameter has the name of the member selectCandy and hides it wherever a definition
    // keeps that name; the member then needs this->.
    void SettingCandyMode(PopupAnim* selectCandy);
    void RemoveAds();
    void WinAll();
    void WinMode();
    ks::Routine LaunchReview();

    // ---- blackboard countdown ----
    void SetupTotalTime(int totalTime);
    void SetTextToBlackBoard(std::string showText);
    void SetTimeIntoText(int totalTime);
    void CountdownPlayGame(std::function<void()> timeoutCallback);
    // The callback is taken by value so that the routine owns it; a reference could outlive the
    // caller's object once the routine waits.
    ks::Routine StarCountdownPlayGame(std::function<void()> timeoutCallback);
    void ResetBlackboardTime();
    // "mm:ss" of a number of seconds; whole hours are dropped.
    [[nodiscard]] static std::string FormatTime(int totalSeconds);

    // ---- camera views ----
    void SettingCameraView(ks::Vec3 followOffset, ks::Vec3 eulerAngle, float fov);
    void SettingCameraView(const CameraTransform& cmTran);
    void SettingCameraView(ks::Vec3 followOffset, ks::Vec3 eulerAngle, float fov,
                           std::function<void()> completeCallback, float duration);
    void SettingCameraView(const CameraTransform& cmTran, std::function<void()> completeCallback);

  private:
    void AdvanceMode();
    void LoadNextTemplate();
    [[nodiscard]] bool ShowsModeIndex() const;  // the mode of modeIndex is the one shown
    ks::EventToken startMoveToken_;
    bool loadPending_ = false;  // a template load is under way
};
