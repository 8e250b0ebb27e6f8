// The machine's clock in its own time zone.
#pragma once

#include "platform/services/WallClock.h"

namespace ks {

class SystemWallClock final : public WallClock {
  public:
    [[nodiscard]] TimePoint Now() const override { return std::chrono::system_clock::now(); }
    [[nodiscard]] std::string FormatLocal(TimePoint t) const override;
};

}  // namespace ks
