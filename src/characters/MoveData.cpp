// Reflection of the bots' right/wrong decision record.
#include "characters/MoveData.h"
#include "platform/core/Reflection.h"

KS_REFLECT_RECORD(MoveData) {
    t.Field("moveType", &MoveData::moveType);
    t.Field("percent", &MoveData::percent);
}
