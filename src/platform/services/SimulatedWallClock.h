// The headless host's clock: a fixed starting date plus the world's unscaled time, so runs with
// the same inputs read the same dates. Its "local" zone is UTC.
#pragma once

#include "platform/services/WallClock.h"

namespace ks {

class Time;

class SimulatedWallClock final : public WallClock {
  public:
    // 2026-01-01 09:00:00.
    static constexpr int64_t kStartEpochSeconds = 1767258000;

    explicit SimulatedWallClock(const Time& time) : time_(time) {}
    [[nodiscard]] TimePoint Now() const override;
    [[nodiscard]] std::string FormatLocal(TimePoint t) const override;

  private:
    const Time& time_;
};

}  // namespace ks
