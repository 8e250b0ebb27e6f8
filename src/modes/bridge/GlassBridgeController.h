// The glass bridge mode: lines the crowd up on the start platform, lights the holding panel of
// each pair in turn, then lets the player jump pair by pair to the end point against the clock.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "shared/CameraTransform.h"

class GameManager;
class Glass;
class PlayerBase;

class GlassBridgeController : public ks::Component {
    KS_COMPONENT(GlassBridgeController, ks::Component)

  public:
    // Safe landings that finish the bridge; fixed, whatever the number of panels.
    static constexpr int kPairsToWin = 5;
    // The height at which the crowd stands on the start platform.
    static constexpr float kPlatformHeight = 11;
    // How often a showing held back by the tutorial overlay looks again, seconds.
    static constexpr float kTutorialPollSeconds = 0.1f;

    int totalTime = 0;
    CameraTransform initCmTran;
    float delayViewGlassCanWalk = 2;
    CameraTransform viewGlassCanWalkCmTran;
    CameraTransform followPlayerCmTran;
    CameraTransform winCmTran;
    ks::Ref<GameManager> gameManager;
    bool isCanMove = false;
    std::vector<ks::Ref<Glass>> glasses;
    int characterRemainingNum = 8;
    std::vector<ks::Vec3> characterPos;
    int jumpIndex = 0;
    ks::Ref<PlayerBase> playerBase;
    bool isJumping = false;
    float jumpPower = 0;
    float jumpDuration = 0;
    ks::Ref<ks::Transform> endPoint;
    ks::Ref<ks::GameObject> controlButton;
    CameraTransform cameraTransformEditor;
    // The camera pose that watches the player fall through a broken panel; its offset is taken
    // from the broken panel. A pose with no field of view leaves the camera where it is.
    CameraTransform fallCmTran;
    // The attempt is decided (a fall, the final jump, the time-out): no jump is taken any more
    // and the jump controls are hidden. Cleared when a visit begins.
    bool isPlayOver = false;

    void OnEnable() override;
    void OnDisable() override;

    void InitState();
    void SettingCameraViewGlassCanWalk();
    void CompleteViewGlassCanWalkCallback();
    ks::Routine StartRandomGlassCanWalk();
    void StartMove();
    void FinishPlayTime();
    void Jump(int dir);
    void JumpToWin();

  private:
    void Land(Glass* glass);
    void FallThrough(Glass& glass, PlayerBase* player);
    void LandOnEndPoint();
    // Ends play: from here on no control of the bridge acts or shows.
    void EndPlay();
    // A dead or winning player takes no jump, whatever the bridge's own state says.
    [[nodiscard]] bool IsPlayerOut() const;
    void ShowFall(const Glass& glass);
    void SetControlsActive(bool active);
    void SetPlayerVelocity(ks::Vec3 velocity);
    void PlayHitGlass();
    // The id of the player's jump tween: this object's instance id, so that leaving the mode
    // can stop a jump in the air.
    [[nodiscard]] int JumpTweenId() const;

    bool playerFell_ = false;
};
