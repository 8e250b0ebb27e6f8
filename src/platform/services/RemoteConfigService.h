// The remote configuration interface: defaults, fetch with a cache expiration, information on
// the last fetch, activation, and values read as strings.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/services/WallClock.h"

namespace ks {

// How an asynchronous operation ended.
enum class AsyncOutcome { Completed, Failed, Cancelled };
const char* AsyncOutcomeName(AsyncOutcome outcome);

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
const char* LastFetchStatusName(LastFetchStatus status);

enum class FetchFailureReason { None, Throttled, Error, Other };
const char* FetchFailureReasonName(FetchFailureReason reason);

struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    WallClock::TimePoint throttledEndTime{};  // set by a throttled fetch
    WallClock::TimePoint fetchTime{};         // of the last successful fetch
};

class RemoteConfigService {
  public:
    using Done = std::function<void(AsyncOutcome)>;
    virtual ~RemoteConfigService() = default;

    // Every completion runs on the main thread, in a later frame.
    virtual void SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) = 0;
    virtual void FetchAsync(double cacheExpirationSeconds, Done done) = 0;
    [[nodiscard]] virtual RemoteConfigInfo Info() const = 0;
    virtual void ActivateAsync(Done done) = 0;
    // The activated value, else the default, else "".
    [[nodiscard]] virtual std::string GetValue(const std::string& key) const = 0;
};

}  // namespace ks
