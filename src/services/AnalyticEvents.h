// The analytics event names; the value names are sent as they stand, trailing underscores
// included.
#pragma once

#include <cstdint>

#include "platform/core/ReflectionDecl.h"

enum class AnalyticEvents : int32_t {
    PLAY_ = 0,
    WIN_ = 1,
    LOSE_ = 2,
    ADS_INTER_SHOWED = 3,
    ADS_REWARD_CLICKED = 4,
    ADS_REWARD_COMPLETED = 5,
    ADS_REWARD_ERROR = 6,
    BUTTON_NEXT_CLICKED = 7,
    BUTTON_RETRY_CLICKED = 8,
};
KS_ENUM_NAMES(AnalyticEvents, "PLAY_", "WIN_", "LOSE_", "ADS_INTER_SHOWED", "ADS_REWARD_CLICKED",
              "ADS_REWARD_COMPLETED", "ADS_REWARD_ERROR", "BUTTON_NEXT_CLICKED",
              "BUTTON_RETRY_CLICKED")
