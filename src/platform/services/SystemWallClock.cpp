/*
 * Formats a time point in the machine's zone, using localtime_r so that calls share no static
 * buffer.
 */
#include "platform/services/SystemWallClock.h"

#include <ctime>

namespace ks {

std::string SystemWallClock::FormatLocal(TimePoint t) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace ks
