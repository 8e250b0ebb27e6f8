// The contestants' shared tuning asset: speeds, joystick reach, bump thresholds and the
// drift that counts as moving under the referee's eye.
#pragma once

#include "platform/core/ReflectionDecl.h"

struct CharacterBaseData {
    KS_RECORD(CharacterBaseData)

    float speedMove = 1;
    float reachJoystickDistance = 0.3f;
    int NotMovePercent = 2;
    int MoveResonablePercent = 8;
    int MoveFailPercent = 10;
    float movePerUnit = 0.5f;
    float minScaleSpeed = 0.8f;
    float maxScaleSpeed = 1.2f;
    float reachRelativeVelocity = 1;
    float reachPushBeforeCharacter = 1;
    float reachMovingDistance = 1;
};
