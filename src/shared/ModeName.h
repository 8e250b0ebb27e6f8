// The modes of a season; the value is the mode's index in the season and in its template key.
#pragma once

#include "platform/core/ReflectionDecl.h"

enum class ModeName : int32_t { Light = 0, Candy = 1, Bridge = 2 };

KS_ENUM_NAMES(ModeName, "Light", "Candy", "Bridge")
