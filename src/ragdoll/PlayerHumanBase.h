// The ragdoll player: steered with the on-screen joystick at full speed past a small dead
// zone, wins at the finish line and loses when shot, through the game manager. Keys D and R
// kill and revive its body for testing.
#pragma once

#include "ragdoll/CharacterHumanBase.h"

namespace ks {
class Joystick;
}

class PlayerHumanBase : public CharacterHumanBase {
    KS_COMPONENT(PlayerHumanBase, CharacterHumanBase)

  public:
    static inline ks::Ref<PlayerHumanBase> Instance;

    ks::Ref<ks::Joystick> joyInput;
    bool isSpeedDown = false;
    ks::Vec2 joystickOrigin{0};

    void Awake() override;
    void Start() override;
    void Update() override;
    bool MoveCondition() override;
    void OnStartMove() override;
    void OnContinueMove() override;
    void Win() override;
    void OnBulletMoveComplete(bool isRemoveCharbaseFromRemaining) override;
    void ResetState() override;
    void OnTriggerEnter(ks::Collider& other) override;

  private:
    void Steer();
    void TestingKeys();
};
