// A wrong mover's misbehaviour at a red light: its cumulative percent bound and handler name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/ReflectionDecl.h"

enum class MoveWrongType : int32_t {
    StillMoveAfterScan = 0,
    StopThenMove = 1,
    ScanAroundToPushIt = 2,
    AlmostFall = 3,
};
KS_ENUM_NAMES(MoveWrongType, "StillMoveAfterScan", "StopThenMove", "ScanAroundToPushIt",
              "AlmostFall")

struct MoveWrongData {
    KS_RECORD(MoveWrongData)

    MoveWrongType moveWrongType = MoveWrongType::StillMoveAfterScan;
    int percent = 0;

    MoveWrongData() = default;
    MoveWrongData(MoveWrongType type, int percent) : moveWrongType(type), percent(percent) {}

    // "Handle" followed by the type's value name: the bot operation that carries it out.
    [[nodiscard]] std::string HandleMethod() const {
        return "Handle" + ks::EnumName(moveWrongType);
    }
};
