// A bot's right/wrong decision record: a move type and a cumulative percent bound.
#pragma once

#include <cstdint>

#include "platform/core/ReflectionDecl.h"

enum class MoveType : int32_t { Wrong = 0, Right = 1 };
KS_ENUM_NAMES(MoveType, "Wrong", "Right")

struct MoveData {
    KS_RECORD(MoveData)

    MoveType moveType = MoveType::Wrong;
    int percent = 0;
};
