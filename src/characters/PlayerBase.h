// The player's contestant: joystick steering with its single slow-down, the finish trigger,
// and the hand-over of wins and losses to the game manager.
#pragma once

#include "characters/CharacterBase.h"

namespace ks {
class Joystick;
}

class PlayerBase : public CharacterBase {
    KS_COMPONENT(PlayerBase, CharacterBase)

  public:
    static inline ks::Ref<PlayerBase> Instance;

    ks::Ref<ks::Joystick> joyInput;
    // Where ResetState puts the player back; the scene sets it to the start spot.
    ks::Vec3 resetPosition{0, 0, 65};

  private:
    float tempScaleSpeed = 0;
    ks::Vec2 joystickOrigin{0};

  public:
    void Awake() override;
    void Start() override;
    void OnStartMove() override;
    void OnContinueMove() override;
    void OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining) override;
    bool MoveCondition() override;
    void Win(int rankId) override;
    void WinBridge() override;
    void ResetState() override;
    void InitName() override;
    void BreakGlass() override;
    void Update() override;
    void OnTriggerEnter(ks::Collider& other) override;

    [[nodiscard]] float GetTempScaleSpeed() const { return tempScaleSpeed; }
};
