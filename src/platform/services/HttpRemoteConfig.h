// Remote configuration from an HTTP GET of a JSON object of string values, fetched on a worker
// thread. A 429 answer throttles further fetches until its Retry-After has passed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services/RemoteConfigService.h"

namespace ks {

class World;
class BackgroundWorker;

class HttpRemoteConfig final : public RemoteConfigService {
  public:
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr size_t kMaxValues = 256;
    static constexpr int kDefaultThrottleSeconds = 60;  // a 429 without a usable Retry-After
    static constexpr int kTimeoutSeconds = 5;

    HttpRemoteConfig(World& world, const WallClock& clock);
    ~HttpRemoteConfig() override;

    void SetUrl(const std::string& url) { url_ = url; }
    void SetClock(const WallClock& clock) { clock_ = &clock; }

    void SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) override;
    void FetchAsync(double cacheExpirationSeconds, Done done) override;
    [[nodiscard]] RemoteConfigInfo Info() const override { return info_; }
    void ActivateAsync(Done done) override;
    [[nodiscard]] std::string GetValue(const std::string& key) const override;

    // What a fetch brought back, as the worker hands it to the main thread.
    struct FetchResult {
        bool ok = false;
        bool throttled = false;
        int retryAfterSeconds = 0;
        std::string error;
        std::map<std::string, std::string> values;
    };
    // The GET and the validation of its answer; blocking, for the worker thread.
    [[nodiscard]] static FetchResult Fetch(const std::string& url);
    // Validates a body: a JSON object whose values are all strings.
    [[nodiscard]] static bool ParseValues(const std::string& body,
                                          std::map<std::string, std::string>& out,
                                          std::string& error);

  private:
    void Complete(Done done, AsyncOutcome outcome);
    void Fail(FetchFailureReason reason, const std::string& why, Done done);
    void OnFetched(const FetchResult& result, Done done);

    World& world_;
    const WallClock* clock_;
    std::string url_;
    RemoteConfigInfo info_;
    bool inFlight_ = false;
    bool hasFetched_ = false;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    std::unique_ptr<BackgroundWorker> worker_;
};

}  // namespace ks
