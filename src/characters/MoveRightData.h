// A right mover's choice (stand still, or run and stop in time): percent bound and handler.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/ReflectionDecl.h"

enum class MoveRightType : int32_t { NotMove = 0, MoveRight = 1 };
KS_ENUM_NAMES(MoveRightType, "NotMove", "MoveRight")

struct MoveRightData {
    KS_RECORD(MoveRightData)

    MoveRightType moveRightType = MoveRightType::NotMove;
    int percent = 0;

    MoveRightData() = default;
    MoveRightData(MoveRightType type, int percent) : moveRightType(type), percent(percent) {}

    // "Handle" followed by the type's value name: the bot operation that carries it out.
    [[nodiscard]] std::string HandleMethod() const {
        return "Handle" + ks::EnumName(moveRightType);
    }
};
