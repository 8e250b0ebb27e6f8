// The analytics interface the game reports to: a dependency check, the default instance, and
// events logged by bare name, each stamped with who sent it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ks {

enum class DependencyStatus {
    Available,
    UnavailableDataFolder,  // the data folder cannot be created or written
    InvalidCollectorUrl,    // the collector URL setting is not an http(s) URL
};
const char* DependencyStatusName(DependencyStatus status);

// Who sends the events: an install (made once, kept by the game) and the run of it. An event's
// id is the install, the session and a counter of the session, so ids never repeat and a seeded
// headless run gives the same ids every time.
struct AnalyticsIdentity {
    std::string install;  // 16 hex digits
    int64_t session = 0;  // 1 for the install's first run
    [[nodiscard]] bool valid() const { return !install.empty() && session > 0; }
    // 16 hex digits of a 64-bit number.
    [[nodiscard]] static std::string InstallText(uint64_t id);
};

class Analytics {
  public:
    virtual ~Analytics() = default;
    // Completes on the main thread, in a later frame.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Initialises the service on first use.
    virtual Analytics& DefaultInstance() = 0;
    virtual void LogEvent(const std::string& name) = 0;
    // Before the first event of the run; later calls are ignored.
    virtual void SetIdentity(const AnalyticsIdentity& identity) = 0;
    [[nodiscard]] virtual bool hasIdentity() const = 0;
};

}  // namespace ks
