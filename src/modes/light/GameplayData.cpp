// The light mode's timing asset: its draws and its reflected fields.
#include "modes/light/GameplayData.h"

#include "platform/core/Random.h"
#include "platform/core/Reflection.h"

// Uniform use of both fields at call time means an edited asset shapes the very next draw; with
// the defaults, 1 and 3 bound it.
float GameplayData::RandomTimeToBackFace(ks::Random& random) const {
    return random.Range(minTimeToBackFace, maxTimeToBackFace);
}

float GameplayData::RandomTimeCombackScan(ks::Random& random) const {
    return random.Range(minTimeComebackScan, maxTimeComebackScan);
}

// Each string is the name reflection knows the field by, so it has to change together with
// whatever refers to it.
KS_REFLECT_RECORD(GameplayData) {
    t.Field("totalCountdownTimer", &GameplayData::totalCountdownTimer);
    t.Field("startCountdownSecond", &GameplayData::startCountdownSecond);
    t.Field("minTimeComebackScan", &GameplayData::minTimeComebackScan);
    t.Field("maxTimeComebackScan", &GameplayData::maxTimeComebackScan);
    t.Field("minTimeToBackFace", &GameplayData::minTimeToBackFace);
    t.Field("maxTimeToBackFace", &GameplayData::maxTimeToBackFace);
}
