#include "platform/services/HttpRemoteConfig.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/services/BackgroundWorker.h"
#include "platform/services/HttpUrl.h"

namespace ks {
namespace {

constexpr size_t kMaxKeyLength = 256;
constexpr size_t kMaxValueLength = 4096;
constexpr int kMaxThrottleSeconds = 24 * 60 * 60;

// Retry-After as delta seconds; anything else (an HTTP date, garbage) takes the default.
int RetryAfterSeconds(const std::string& header) {
    if (header.empty() || header.size() > 9) return HttpRemoteConfig::kDefaultThrottleSeconds;
    for (char c : header)
        if (c < '0' || c > '9') return HttpRemoteConfig::kDefaultThrottleSeconds;
    return std::clamp(std::atoi(header.c_str()), 1, kMaxThrottleSeconds);
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(World& world, const WallClock& clock)
    : world_(world), clock_(&clock) {}

HttpRemoteConfig::~HttpRemoteConfig() = default;

void HttpRemoteConfig::Complete(Done done, AsyncOutcome outcome) {
    world_.mainThread().PostForFrame(
        [done = std::move(done), outcome] {
            if (done) done(outcome);
        },
        world_.time().frameCount() + 1);
}

void HttpRemoteConfig::Fail(FetchFailureReason reason, const std::string& why, Done done) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    Log::Warning("Remote configuration fetch failed: " + why);
    Complete(std::move(done), AsyncOutcome::Failed);
}

void HttpRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) {
    std::erase_if(defaults, [](const auto& kv) { return kv.first.empty(); });
    defaults_ = std::move(defaults);
    Complete(std::move(done), AsyncOutcome::Completed);
}

void HttpRemoteConfig::FetchAsync(double cacheExpirationSeconds, Done done) {
    const WallClock::TimePoint now = clock_->Now();
    if (inFlight_) {
        info_.lastFetchStatus = LastFetchStatus::Pending;
        Complete(std::move(done), AsyncOutcome::Failed);
        return;
    }
    if (info_.lastFetchFailureReason == FetchFailureReason::Throttled &&
        now < info_.throttledEndTime) {
        Fail(FetchFailureReason::Throttled,
             "throttled until " + clock_->FormatLocal(info_.throttledEndTime), std::move(done));
        return;
    }
    if (hasFetched_ && cacheExpirationSeconds > 0 &&
        WallClock::SecondsBetween(info_.fetchTime, now) < cacheExpirationSeconds) {
        info_.lastFetchStatus = LastFetchStatus::Success;
        Complete(std::move(done), AsyncOutcome::Completed);
        return;
    }
    HttpUrl parsed;
    std::string error;
    if (!HttpUrl::Parse(url_, parsed, error)) {
        Fail(FetchFailureReason::Error,
             url_.empty() ? "no remote configuration URL is set" : "URL refused: " + error,
             std::move(done));
        return;
    }
    inFlight_ = true;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    if (!worker_) worker_ = std::make_unique<BackgroundWorker>(1);
    worker_->Post([this, url = url_, done = std::move(done)]() mutable {
        FetchResult result = Fetch(url);
        world_.mainThread().Post([this, result = std::move(result), done = std::move(done)] {
            OnFetched(result, done);
        });
    });
}

void HttpRemoteConfig::OnFetched(const FetchResult& result, Done done) {
    inFlight_ = false;
    if (result.throttled) {
        info_.throttledEndTime = clock_->Now() + std::chrono::seconds(result.retryAfterSeconds);
        Fail(FetchFailureReason::Throttled,
             "throttled until " + clock_->FormatLocal(info_.throttledEndTime), std::move(done));
        return;
    }
    if (!result.ok) {
        Fail(FetchFailureReason::Error, result.error, std::move(done));
        return;
    }
    fetched_ = result.values;
    hasFetched_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    info_.fetchTime = clock_->Now();
    Complete(std::move(done), AsyncOutcome::Completed);
}

void HttpRemoteConfig::ActivateAsync(Done done) {
    if (hasFetched_) active_ = fetched_;
    Complete(std::move(done), AsyncOutcome::Completed);
}

std::string HttpRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

// ---- the worker's side ----------------------------------------------------------------------

HttpRemoteConfig::FetchResult HttpRemoteConfig::Fetch(const std::string& url) {
    FetchResult r;
    HttpUrl parsed;
    if (!HttpUrl::Parse(url, parsed, r.error)) return r;
    httplib::Client client(parsed.origin);
    client.set_connection_timeout(kTimeoutSeconds, 0);
    client.set_read_timeout(kTimeoutSeconds, 0);
    const httplib::Result answer = client.Get(parsed.path, {{"Accept", "application/json"}});
    if (!answer) {
        r.error = "no answer (" + httplib::to_string(answer.error()) + ")";
        return r;
    }
    if (answer->status == 429) {
        r.throttled = true;
        r.retryAfterSeconds = RetryAfterSeconds(answer->get_header_value("Retry-After"));
        return r;
    }
    if (answer->status != 200) {
        r.error = "HTTP status " + std::to_string(answer->status);
        return r;
    }
    if (answer->body.size() > kMaxBodyBytes) {
        r.error = "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        return r;
    }
    r.ok = ParseValues(answer->body, r.values, r.error);
    return r;
}

bool HttpRemoteConfig::ParseValues(const std::string& body, std::map<std::string, std::string>& out,
                                   std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) {
        error = "answer is not JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "answer is not a JSON object";
        return false;
    }
    if (doc.size() > kMaxValues) {
        error = "answer holds more than " + std::to_string(kMaxValues) + " values";
        return false;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc.items()) {
        if (key.empty() || key.size() > kMaxKeyLength) {
            error = "answer holds an empty or overlong key";
            return false;
        }
        if (!value.is_string()) {
            error = "value of \"" + key + "\" is not a string";
            return false;
        }
        std::string text = value.get<std::string>();
        if (text.size() > kMaxValueLength) {
            error = "value of \"" + key + "\" is too long";
            return false;
        }
        values.emplace(key, std::move(text));
    }
    out = std::move(values);
    return true;
}

}  // namespace ks
