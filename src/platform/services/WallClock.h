// The local date and time, as the game reads it for its timers and log lines.
#pragma once

#include <chrono>
#include <string>

namespace ks {

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~WallClock() = default;
    [[nodiscard]] virtual TimePoint Now() const = 0;
    // "YYYY-MM-DD HH:MM:SS" in local time.
    [[nodiscard]] virtual std::string FormatLocal(TimePoint t) const = 0;
    [[nodiscard]] static double SecondsBetween(TimePoint from, TimePoint to) {
        return std::chrono::duration<double>(to - from).count();
    }
};

}  // namespace ks
