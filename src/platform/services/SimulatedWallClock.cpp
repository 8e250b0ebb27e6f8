/*
 * Produces repeatable dates by adding the world's unscaled time to a fixed start and formatting in
 * UTC.
 */
#include "platform/services/SimulatedWallClock.h"

#include <ctime>

#include "platform/time/Time.h"

namespace ks {

WallClock::TimePoint SimulatedWallClock::Now() const {
    const auto start = TimePoint(std::chrono::seconds(kStartEpochSeconds));
    // The cast drops fractions finer than the clock's tick; 90.5 unscaled seconds gives
    // 09:01:30.5.
    return start + std::chrono::duration_cast<TimePoint::duration>(
                       std::chrono::duration<double>(time_.unscaledTime()));
}

std::string SimulatedWallClock::FormatLocal(TimePoint t) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

}  // namespace ks
