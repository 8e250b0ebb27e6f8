#include "platform/services/Analytics.h"

namespace ks {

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
