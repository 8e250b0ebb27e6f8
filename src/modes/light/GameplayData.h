// The light mode's timing asset: play time and the pause before each green light.
#pragma once

#include "platform/core/ReflectionDecl.h"

namespace ks {
class Random;
}

struct GameplayData {
    KS_RECORD(GameplayData)

    int totalCountdownTimer = 60;
    int startCountdownSecond = 60;
    float minTimeComebackScan = 1;
    float maxTimeComebackScan = 5;
    float minTimeToBackFace = 1;
    float maxTimeToBackFace = 3;

    // Fresh draws at every read, from the given generator.
    [[nodiscard]] float RandomTimeToBackFace(ks::Random& random) const;
    [[nodiscard]] float RandomTimeCombackScan(ks::Random& random) const;
};
