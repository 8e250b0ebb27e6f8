// Reflection of the bots' wrong-move record.
#include "characters/MoveWrongData.h"
#include "platform/core/Reflection.h"

KS_REFLECT_RECORD(MoveWrongData) {
    t.Field("moveWrongType", &MoveWrongData::moveWrongType);
    t.Field("percent", &MoveWrongData::percent);
    t.Method("HandleMethod", &MoveWrongData::HandleMethod);
}
