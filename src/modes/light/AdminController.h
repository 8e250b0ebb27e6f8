// The light referee: green and red lights with their lamps, calls and head turns, the move
// events for the contestants, and the executions when the play time runs out.
#pragma once

#include <memory>
#include <vector>

#include "modes/light/GameplayData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class AudioClip;
class AudioSource;
class Animator;
class GameObject;
class MeshRenderer;
}  // namespace ks
class GameManager;
class CharacterManager;
class FieldOfViewPolygon;

class AdminController : public ks::Component {
    KS_COMPONENT(AdminController, ks::Component)

  public:
    // The values are written out and must keep matching the list of names at the end of the
    // header, which follows the same order.
    enum class State : int { None = 0, Scan = 1, AfterScan = 2, BackFace = 3, TimeOut = 4 };

    // ---- designer ----
    std::shared_ptr<GameplayData> gameplayData;
    std::shared_ptr<ks::AudioClip> redLightClip;
    std::shared_ptr<ks::AudioClip> greenLightClip;
    ks::Ref<ks::GameObject> headObj;
    // Seconds for one turn of the head, used alike for turning away, turning to scan and turning
    // to shoot.
    float headRotDuration = 0;
    ks::Ref<ks::Animator> warningImgAnim;
    ks::Ref<FieldOfViewPolygon> fieldOfViewPolygon;
    ks::Vec3 backFaceEuler{0};
    ks::Vec3 scanEuler{0};
    // Entry i here and entry i of leftLights form one pair and change colour together. Indexes 0
    // to 2 are used, in the order in which the countdown turns them red.
    std::vector<ks::Ref<ks::MeshRenderer>> rightLights;
    std::vector<ks::Ref<ks::MeshRenderer>> leftLights;

  private:
    // Set in Awake and read through GetInstance, which gives null before any controller has woken,
    // so callers have to check.
    static inline ks::Ref<AdminController> instance;

  public:
    // ---- run time ----
    ks::Ref<GameManager> gameManager;
    ks::Ref<CharacterManager> characterManager;
    ks::Ref<ks::AudioSource> audioSource;
    State state = State::None;
    // Drawn anew after each scan: the pause before green returns.
    float rotateToBackFaceDuration = 0;
    // Drawn anew at each green light, and shared by the lamp countdown and the wait before the
    // scan.
    float rotateToScanDuration = 0;

    [[nodiscard]] static AdminController* GetInstance() { return instance.get(); }
    [[nodiscard]] float TotalTimeRotateToScan() const {
        // Counts the turn away, the wait and the turn back: 3.0 seconds of waiting with turns of
        // 0.45 make 3.9.
        return rotateToScanDuration + 2 * headRotDuration;
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void StartGame();
    void ResetState();
    void EndScanToBackFaceState();
    void BackFaceState();
    void ScanState();
    void GreenLight();
    void RedLight();
    void SetLight(ks::Color color);
    void DestroyAllCharacterActive();
    // The blackboard's time-out callback.
    void OnTimeOut();

    [[nodiscard]] State GetState() const { return state; }

  private:
    ks::Routine StarCountdownPlayGame();
    ks::Routine DelayScanState();
    ks::Routine DelayBackFaceState();
    ks::Routine LightCountDown();
    ks::Routine DelayShootAllCharacterDead();
    void SetLampPair(int i, ks::Color color);
};

// The names run in the order of the values 0 to 4, so a new state has to be added at the same
// place in both lists.
KS_ENUM_NAMES(AdminController::State, "None", "Scan", "AfterScan", "BackFace", "TimeOut")
