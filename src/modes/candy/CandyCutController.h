// The candy mode's conductor: seats the crowd, offers the candy choice, loads the chosen candy,
// frames the cut, runs the start sequence, turns taps into the force-bar pointer the needle
// reads, starts the clock and presents the candy at a win.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Template;
class VirtualCamera;
}  // namespace ks
class Candy;
class GameManager;
class Needle;
class PopupAnim;

class CandyCutController : public ks::Component {
    KS_COMPONENT(CandyCutController, ks::Component)

  public:
    static constexpr const char* kCandyKeyPrefix = "Assets/Prefabs/CandyMode/";
    static constexpr const char* kCandyKeySuffix = ".prefab";
    static constexpr float kTapMoveSeconds = 0.3f;
    static constexpr float kCutCameraMoveSeconds = 1.0f;
    static constexpr float kCutFieldOfViewSeconds = 2.0f;
    static constexpr float kWinSpinDegreesPerStep = 15.0f;
    static constexpr float kWinSpinSeconds = 0.2f;
    static constexpr float kWinSettleSeconds = 0.3f;

    ks::Ref<GameManager> gameManager;
    ks::Ref<PopupAnim> selectPopupAnim;
    ks::Vec3 spawnCandyPos{0};
    ks::Ref<ks::VirtualCamera> cmCam;
    ks::Vec3 followOffsetCut{0};
    ks::Vec3 eulerAngleCut{0};
    float fovCut = 0;
    ks::Ref<Candy> candy;
    ks::Ref<ks::Transform> startPoint;
    ks::Ref<ks::Transform> endPoint;
    ks::Ref<ks::Transform> triangle;
    float offsetX = 0;
    float speedBackStart = 0;
    ks::Ref<Needle> needle;
    float posInForceBar = 0;
    bool isStarted = false;
    ks::Ref<ks::GameObject> forceBar;
    int totalPlayTime = 0;
    ks::Ref<ks::GameObject> tutorialObj;
    ks::Vec3 followOffsetCandyMode{2.4f, 3.6f, -2.1f};
    ks::Vec3 angleEulerCandyMode{45, -45, 0};
    float fovCandyMode = 21.5f;

    // The asset key of the candy template called `nameCandy`.
    [[nodiscard]] static std::string CandyKey(const std::string& nameCandy);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OrderCharacter();
    void SelectCandy(std::string nameCandy);
    void OnLoadDone(const ks::Template* handle);
    void StartCandyCutCallback();
    void StartCountdownPlayGame();
    void Lose();
    void SettingWin(ks::Vec3 candyPosWin, ks::Vec3 candyAngleWin, float duration);
    ks::Routine RotateCandy(ks::Vec3 candyAngleWin, float duration);

    // A candy has been chosen in this visit; later choices are ignored until the mode is left.
    [[nodiscard]] bool IsCandyChosen() const { return candyChosen_; }

  private:
    void StepForceBarPointer();
    [[nodiscard]] bool IsPointerStepSkipped() const;
    // The attempt is over: won, broken, timed out or otherwise ended by the game's flow.
    [[nodiscard]] bool IsAttemptOver() const;
    // Where the pointer stands after this frame: on a push's way, or sunk back a step.
    [[nodiscard]] ks::Vec3 NextPointerPosition(ks::Vec3 at, ks::Vec3 startPos);
    void OnCutCameraArrived();
    // The start sequence waits here for a candy that has not loaded yet.
    ks::Routine StartWhenCandyLoaded();
    void RunStartSequence();
    void StartCut();

    // The pointer's push under way. A tap adds its step to the end of the push before it, so
    // taps never cancel each other and faster tapping always pushes further.
    bool pushing_ = false;
    float pushFromX_ = 0;
    float pushToX_ = 0;
    float pushElapsed_ = 0;

    bool candyChosen_ = false;
    // Counts visits, so that a load finishing after the mode was left is dropped.
    int visit_ = 0;
};
