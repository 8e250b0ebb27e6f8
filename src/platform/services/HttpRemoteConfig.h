// Remote configuration from an HTTP GET of a JSON object of string values, fetched on a worker
// thread from a plain web server or CDN: the last ETag is sent and a 304 keeps the values,
// Cache-Control max-age holds off the next request, a 429 (or a 503 with Retry-After) throttles
// fetches until its Retry-After has passed, and any bad answer keeps the values in force.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/services/RemoteConfigFetch.h"
#include "platform/services/RemoteConfigService.h"

namespace ks {

class World;
class BackgroundWorker;

class HttpRemoteConfig final : public RemoteConfigService {
  public:
    static constexpr std::chrono::milliseconds kDefaultDeadline{10000};

    HttpRemoteConfig(World& world, const WallClock& clock);
    ~HttpRemoteConfig() override;

    void SetUrl(const std::string& url) { url_ = url; }
    void SetClock(const WallClock& clock) { clock_ = &clock; }
    // The whole of one fetch, redirects included, is bounded by this.
    void SetDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

    void SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) override;
    void FetchAsync(double cacheExpirationSeconds, Done done) override;
    [[nodiscard]] RemoteConfigInfo Info() const override { return info_; }
    void ActivateAsync(Done done) override;
    [[nodiscard]] std::string GetValue(const std::string& key) const override;

  private:
    struct Channel;
    using Result = RemoteConfigFetch::Result;
    void Complete(Done done, AsyncOutcome outcome);
    void Fail(FetchFailureReason reason, const std::string& why, Done done);
    void OnFetched(const Result& result, Done done);
    [[nodiscard]] bool FreshEnough(double cacheExpirationSeconds, WallClock::TimePoint now) const;

    World& world_;
    const WallClock* clock_;
    std::string url_;
    std::chrono::milliseconds deadline_ = kDefaultDeadline;
    RemoteConfigInfo info_;
    bool inFlight_ = false;
    bool hasFetched_ = false;
    std::string etag_;
    int maxAgeSeconds_ = 0;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    std::shared_ptr<Channel> channel_;
    std::unique_ptr<BackgroundWorker> worker_;
};

}  // namespace ks
