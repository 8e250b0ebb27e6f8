// The needle: rides the chosen candy's outline by itself at the speed of the force-bar band the
// pointer is in, builds force while the pointer rises, cracks the candy when the force passes
// its limit and breaks it at the last crack; reaching the end of the outline wins the mode.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Animator;
class AudioClip;
class ParticleSystem;
class SplineFollower;
class Text;
}  // namespace ks
class CandyCutController;

class Needle : public ks::Component {
    KS_COMPONENT(Needle, ks::Component)

  public:
    // Upper bound of the force while the pointer sinks.
    static constexpr float kForceCeiling = 100;
    // Seconds the needle takes to reach the start of the outline.
    static constexpr float kInitPosSeconds = 1.0f;
    // Seconds of the camera move to the win pose.
    static constexpr float kWinCameraSeconds = 1.0f;

    ks::Ref<ks::SplineFollower> splineFollower;
    float baseSpeedMove = 0;
    ks::Ref<ks::Animator> anim;
    ks::Ref<CandyCutController> candyCutController;
    std::vector<float> scaleScopes;
    std::vector<float> posScopes;
    std::vector<float> forceScopes;
    ks::Ref<ks::ParticleSystem> cutPs;
    bool isMoved = false;
    bool isWin = false;
    bool isLose = false;
    float forceValue = 0;
    float forceLimitToBreak = 0;
    float forceDecreaseWhenBreak = 0;
    float oldPosInForceBar = 0;
    ks::Vec3 startPos{0};
    ks::Vec3 startEuler{0};
    // The emission settings live on the particle system itself.
    ks::Ref<ks::ParticleSystem> cutEmission;
    ks::Ref<ks::Text> forceText;
    ks::Ref<ks::GameObject> candyCell;
    int breakNum = 0;
    int maxBreakNum = 2;
    std::vector<std::shared_ptr<ks::AudioClip>> breakClips;
    ks::Vec3 followOffsetWin{0};
    ks::Vec3 eulerAngleWin{0};
    float fovWin = 0;
    ks::Vec3 candyPosWin{0};
    ks::Vec3 candyAngleWin{0};
    // The body a popped piece gets, and how hard, as a share of the crack's upward push, it is
    // also pushed away from the candy's middle. The defaults push a piece of mass 1 straight up;
    // a candy whose pieces should fly clear of it sets a lighter mass and an outward share.
    float cellMass = 1;
    float cellPopOutward = 0;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(ks::Collider& other) override;

    void InitPos(std::function<void()> completeInitPosCallback);
    void DecideBreakCandy();
    void ShowWin();
    void CompleteMoveCameraWin();
    void Lose();
    void PlayCutPs();

    // The band that holds bar position `p`: the first i with posScopes[i] < p <= posScopes[i+1],
    // or -1 when none does (at or below the first edge, above the last, fewer than two edges,
    // or a band with no speed or force value).
    [[nodiscard]] int BandAt(float p) const;

  private:
    [[nodiscard]] bool IsActiveCutting() const;
    void Idle();
    void CutInBand(int band, float p);
    void PopCell(ks::GameObject& cell);
    void GrowCutLine();
    void ShowForce();
    // The id of the move to the outline's start: this object's instance id, so that leaving
    // the mode can stop it.
    [[nodiscard]] int InitPosTweenId() const;
};
