/*
 * Formats install ids as text and names the results of the dependency check.
 */
#include "platform/services/Analytics.h"

#include <cstdio>

namespace ks {

std::string AnalyticsIdentity::InstallText(uint64_t id) {
    // Sixteen digits and the terminator. Zero padding keeps the width fixed: 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDataFolder:
            return "UnavailableDataFolder";
        case DependencyStatus::InvalidCollectorUrl:
            return "InvalidCollectorUrl";
    }
    return "UnavailableDataFolder";
}

}  // namespace ks
