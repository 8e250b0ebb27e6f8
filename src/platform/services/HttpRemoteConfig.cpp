/*
 * Fetches key/value settings on a worker thread and puts them in force in two steps. FetchAsync
 * turns away a call that overlaps another, is throttled, finds the last fetch still fresh or has a
 * bad URL; otherwise it posts a job whose result comes back to OnFetched on the main thread.
 * OnFetched stores the values in fetched_, and GetValue sees them only after ActivateAsync has
 * copied them to active_, with the defaults as fallback. Callers' callbacks go through Complete,
 * which holds them until the next frame.
 */
#include "platform/services/HttpRemoteConfig.h"

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/services/BackgroundWorker.h"
#include "platform/services/ClientInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/HttpUrl.h"
#include "platform/services/MainThreadMailbox.h"

namespace ks {

// What a fetch job holds: the client and the way back to the main thread, never the service,
// which may go first.
struct HttpRemoteConfig::Channel {
    explicit Channel(MainThreadQueue& q) : client(ClientInfo::UserAgent()), mailbox(q) {}
    HttpClient client;
    MainThreadMailbox mailbox;

    void Close() {
        mailbox.Close();
        client.Cancel();
    }
};

HttpRemoteConfig::HttpRemoteConfig(World& world, const WallClock& clock)
    : world_(world), clock_(&clock) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    // The channel exists only once a fetch has reached the worker. Closing it before the worker is
    // released ends a running exchange at once instead of leaving it to its deadline.
    if (channel_) channel_->Close();
    worker_.reset();
}

void HttpRemoteConfig::Complete(Done done, AsyncOutcome outcome) {
    // A call made in frame 41 gets its callback in frame 42, so the caller has returned before
    // `done` runs even when the outcome was known at once.
    world_.mainThread().PostForFrame(
        [done = std::move(done), outcome] {
            if (done) done(outcome);
        },
        world_.time().frameCount() + 1);
}

void HttpRemoteConfig::Fail(FetchFailureReason reason, const std::string& why, Done done) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    Log::Warning("Remote configuration fetch failed: " + why + "; the values in force stay");
    Complete(std::move(done), AsyncOutcome::Failed);
}

void HttpRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) {
    std::erase_if(defaults, [](const auto& kv) { return kv.first.empty(); });
    defaults_ = std::move(defaults);
    Complete(std::move(done), AsyncOutcome::Completed);
}

// The caller's cache expiration is the floor; the server's max-age may hold off longer.
bool HttpRemoteConfig::FreshEnough(double cacheExpirationSeconds, WallClock::TimePoint now) const {
    // With an expiration of 0 and a max-age of 300, a fetch made 299 seconds ago is fresh and one
    // made 300 seconds ago is not. The `hold > 0` test makes a zero hold fetch again even if the
    // clock was set back and the elapsed time is negative.
    const double hold = std::max(cacheExpirationSeconds, static_cast<double>(maxAgeSeconds_));
    return hasFetched_ && hold > 0 && WallClock::SecondsBetween(info_.fetchTime, now) < hold;
}

void HttpRemoteConfig::FetchAsync(double cacheExpirationSeconds, Done done) {
    const WallClock::TimePoint now = clock_->Now();
    // The overlapping call fails alone: the fetch under way goes on and still answers its own
    // callback.
    if (inFlight_) {
        info_.lastFetchStatus = LastFetchStatus::Pending;
        Complete(std::move(done), AsyncOutcome::Failed);
        return;
    }
    // Checked before freshness, so during a throttle even a caller whose values are still fresh is
    // told of a failure.
    if (info_.lastFetchFailureReason == FetchFailureReason::Throttled &&
        now < info_.throttledEndTime) {
        Fail(FetchFailureReason::Throttled,
             "throttled until " + clock_->FormatLocal(info_.throttledEndTime), std::move(done));
        return;
    }
    if (FreshEnough(cacheExpirationSeconds, now)) {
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
    if (!worker_) {
        channel_ = std::make_shared<Channel>(world_.mainThread());
        worker_ = std::make_unique<BackgroundWorker>(1);
    }
    // The job holds the channel, never this service: it may outlive it.
    worker_->Post([this, channel = channel_, url = url_, etag = hasFetched_ ? etag_ : std::string(),
                   deadline = deadline_, done = std::move(done)]() mutable {
        // Runs on the worker with copies of the URL, ETag and deadline, so the setters can change
        // the members meanwhile. The ETag is empty until a fetch has succeeded.
        Result result = RemoteConfigFetch::Run(channel->client, url, etag, deadline);
        channel->mailbox.Post([this, result = std::move(result), done = std::move(done)] {
            OnFetched(result, done);
        });
    });
}

void HttpRemoteConfig::OnFetched(const Result& result, Done done) {
    // Cleared before the outcome is looked at, so that a failure also lets the next fetch start.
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
    // A 304 keeps fetched_ and etag_ but still renews the max-age and fetch time below, so the old
    // values count as fresh again.
    if (result.notModified) {
        Log::Info("Remote configuration unchanged on the server (304)");
    } else {
        fetched_ = result.values;
        etag_ = result.etag;
    }
    maxAgeSeconds_ = result.maxAgeSeconds;
    hasFetched_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    info_.fetchTime = clock_->Now();
    Complete(std::move(done), AsyncOutcome::Completed);
}

void HttpRemoteConfig::ActivateAsync(Done done) {
    // Copied rather than moved, because a later 304 relies on fetched_ still holding the values.
    // Before the first successful fetch this changes nothing and still completes.
    if (hasFetched_) active_ = fetched_;
    Complete(std::move(done), AsyncOutcome::Completed);
}

std::string HttpRemoteConfig::GetValue(const std::string& key) const {
    // A key fetched with an empty value hides its default; a key found in neither map gives an
    // empty string.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

}  // namespace ks
