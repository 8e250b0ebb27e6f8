// Reflection of the bots' right-move record.
#include "characters/MoveRightData.h"
#include "platform/core/Reflection.h"

KS_REFLECT_RECORD(MoveRightData) {
    t.Field("moveRightType", &MoveRightData::moveRightType);
    t.Field("percent", &MoveRightData::percent);
    t.Method("HandleMethod", &MoveRightData::HandleMethod);
}
