// Reflection of the contestants' tuning asset.
#include "characters/CharacterBaseData.h"
#include "platform/core/Reflection.h"

// Ties each tuning member of the record to a string equal to its C++ name, so a member added to
// the struct stays unregistered until it gets a line here.
KS_REFLECT_RECORD(CharacterBaseData) {
    t.Field("speedMove", &CharacterBaseData::speedMove);
    t.Field("reachJoystickDistance", &CharacterBaseData::reachJoystickDistance);
    t.Field("NotMovePercent", &CharacterBaseData::NotMovePercent);
    // The compiler checks the member pointer but not the string, so a rename has to change both.
    t.Field("MoveResonablePercent", &CharacterBaseData::MoveResonablePercent);
    t.Field("MoveFailPercent", &CharacterBaseData::MoveFailPercent);
    t.Field("movePerUnit", &CharacterBaseData::movePerUnit);
    // The default scale bounds, 0.8 and 1.2, lie evenly around 1.
    t.Field("minScaleSpeed", &CharacterBaseData::minScaleSpeed);
    t.Field("maxScaleSpeed", &CharacterBaseData::maxScaleSpeed);
    t.Field("reachRelativeVelocity", &CharacterBaseData::reachRelativeVelocity);
    t.Field("reachPushBeforeCharacter", &CharacterBaseData::reachPushBeforeCharacter);
    t.Field("reachMovingDistance", &CharacterBaseData::reachMovingDistance);
}
