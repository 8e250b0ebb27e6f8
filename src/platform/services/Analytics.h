// The analytics interface the game reports to: a dependency check, the default instance, and
// events logged by bare name.
#pragma once

#include <functional>
#include <string>

namespace ks {

enum class DependencyStatus {
    Available,
    UnavailableDataFolder,  // the data folder cannot be created or written
    InvalidCollectorUrl,    // the collector URL setting is not an http(s) URL
};
const char* DependencyStatusName(DependencyStatus status);

class Analytics {
  public:
    virtual ~Analytics() = default;
    // Completes on the main thread, in a later frame.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Initialises the service on first use.
    virtual Analytics& DefaultInstance() = 0;
    virtual void LogEvent(const std::string& name) = 0;
};

}  // namespace ks
