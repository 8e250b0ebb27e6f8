#include "platform/services/EventUploader.h"

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/services/ClientInfo.h"
#include "platform/services/EventQueue.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfigFetch.h"

namespace ks {
namespace {
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;
}  // namespace

// Everything the sending thread touches, shared with it so that a thread still waiting on a
// collector when the game quits finds it all alive.
struct EventUploader::Core {
    Core(HttpUrl u, std::shared_ptr<EventQueue> q, const Reachability* r, Policy p)
        : url(u.origin + u.path),
          queue(std::move(q)),
          reachability(r),
          policy(p),
          client(ClientInfo::UserAgent()),
          jitter(std::random_device{}()) {}

    const std::string url;
    const std::shared_ptr<EventQueue> queue;
    const Reachability* const reachability;
    const Policy policy;
    HttpClient client;
    std::minstd_rand jitter;  // this thread's own: the game's generator stays untouched

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable changed;
    bool stop = false;
    bool finished = false;
    bool flush = false;
    Clock::time_point retryAt{};
    bool throttled = false;  // retryAt is the collector's own Retry-After
    bool offline = false;
    int failuresInRow = 0;
    Stats stats;

    void Run();
    [[nodiscard]] bool Due(Clock::time_point now, Clock::time_point& wakeAt);
    [[nodiscard]] bool Reachable(Clock::time_point now, Clock::time_point& wakeAt);
    void Send(std::unique_lock<std::mutex>& lock);
    void OnAnswer(const HttpAnswer& answer, size_t count, bool gzipped);
    void BackOff(const std::string& why);
};

// Offline, nothing is tried. Back online, a back-off from failures (the network was likely why)
// ends at once; a collector's own Retry-After still holds.
bool EventUploader::Core::Reachable(Clock::time_point now, Clock::time_point& wakeAt) {
    if (!reachability) return true;
    if (!reachability->IsInternetReachable()) {
        offline = true;
        wakeAt = now + policy.reachabilityPoll;
        return false;
    }
    if (offline && !throttled) {
        retryAt = {};
        failuresInRow = 0;
    }
    offline = false;
    return true;
}

// Whether a batch should go now; if not, when to look again (max: only when woken).
bool EventUploader::Core::Due(Clock::time_point now, Clock::time_point& wakeAt) {
    wakeAt = Clock::time_point::max();
    const size_t waiting = queue->size();
    if (waiting == 0) return false;
    if (!Reachable(now, wakeAt)) return false;
    if (now < retryAt) {
        wakeAt = retryAt;
        return false;
    }
    if (flush || waiting >= policy.batchMax) return true;
    const Clock::time_point oldest = queue->oldestTime();
    if (oldest == Clock::time_point{} || now - oldest >= policy.batchWindow) return true;
    wakeAt = oldest + policy.batchWindow;
    return false;
}

void EventUploader::Core::Run() {
    std::unique_lock lock(mutex);
    while (!stop) {
        Clock::time_point wakeAt;
        if (Due(Clock::now(), wakeAt)) {
            Send(lock);
            continue;
        }
        changed.notify_all();
        if (wakeAt == Clock::time_point::max())
            wake.wait(lock);
        else
            wake.wait_until(lock, wakeAt);
    }
    finished = true;
    changed.notify_all();
}

void EventUploader::Core::Send(std::unique_lock<std::mutex>& lock) {
    std::vector<std::string> lines;
    const uint64_t last = queue->Peek(policy.batchMax, lines);
    HttpRequest req;
    req.method = "POST";
    req.url = url;
    req.contentType = "application/x-ndjson";
    req.gzipBody = stats.gzip;
    req.deadline = policy.deadline;
    for (const std::string& line : lines) {
        req.body += line;
        req.body += '\n';
    }
    const bool gzipped = stats.gzip;
    lock.unlock();
    const HttpAnswer answer = client.Send(req);
    // Quitting cancels the request; an acknowledgement that made it still counts.
    if (answer.status != 0) {
        if (answer.status >= 200 && answer.status < 300) queue->Remove(last);
        queue->FlushState();
    }
    lock.lock();
    if (stop && answer.status == 0) return;
    OnAnswer(answer, lines.size(), gzipped);
}

void EventUploader::Core::OnAnswer(const HttpAnswer& answer, size_t count, bool gzipped) {
    if (answer.status >= 200 && answer.status < 300) {
        ++stats.batchesSent;
        stats.eventsSent += count;
        failuresInRow = 0;
        retryAt = {};
        throttled = false;
        if (queue->size() == 0) flush = false;
        return;
    }
    ++stats.failures;
    if (answer.status == 415 && gzipped) {
        stats.gzip = false;  // this collector reads plain bodies only; the batch goes again now
        Log::Info("Analytics collector refuses gzip (415); sending plain JSON lines");
        return;
    }
    if (answer.status == 429 || answer.status == 503) {
        ++stats.throttled;
        const std::string header = answer.Header("Retry-After");
        if (!header.empty()) {
            const auto wait = std::min<Ms>(policy.maxRetryAfter,
                                           Ms(1000LL * RemoteConfigFetch::RetryAfter(header)));
            retryAt = Clock::now() + wait;
            throttled = true;
            Log::Warning("Analytics collector asks to wait " + std::to_string(wait.count() / 1000) +
                         " s (status " + std::to_string(answer.status) + "); events stay queued");
            return;
        }
    }
    BackOff(answer.status ? "status " + std::to_string(answer.status) : answer.error);
}

// Exponential back-off with jitter: half the step plus a random part of the other half, so
// many players cut off at once do not all come back in the same second.
void EventUploader::Core::BackOff(const std::string& why) {
    ++failuresInRow;
    throttled = false;
    Ms step = policy.firstRetry;
    for (int i = 1; i < failuresInRow && step < policy.maxRetry; ++i) step *= 2;
    step = std::min(step, policy.maxRetry);
    std::uniform_int_distribution<long long> draw(0, step.count() / 2);
    const Ms wait(step.count() - step.count() / 2 + draw(jitter));
    retryAt = Clock::now() + wait;
    // The first failure and then every tenth, so a dead collector does not flood the log.
    if (failuresInRow == 1 || failuresInRow % 10 == 0)
        Log::Warning("Analytics collector did not take " + std::to_string(queue->size()) +
                     " queued event(s) (" + why + "); retrying in " + std::to_string(wait.count()) +
                     " ms");
}

EventUploader::EventUploader(HttpUrl url, std::shared_ptr<EventQueue> queue,
                             const Reachability* reachability)
    : EventUploader(std::move(url), std::move(queue), reachability, Policy{}) {}

EventUploader::EventUploader(HttpUrl url, std::shared_ptr<EventQueue> queue,
                             const Reachability* reachability, Policy policy)
    : core_(std::make_shared<Core>(std::move(url), std::move(queue), reachability, policy)) {
    std::thread([core = core_] { core->Run(); }).detach();
}

EventUploader::~EventUploader() {
    std::unique_lock lock(core_->mutex);
    // A collector that answers gets the last events now rather than at the next run; one that
    // is down or backing off is not waited for.
    if (core_->retryAt <= Clock::now()) {
        core_->flush = true;
        core_->wake.notify_all();
        core_->changed.wait_for(lock, core_->policy.shutdownDrain, [this] {
            return core_->queue->size() == 0 || core_->retryAt > Clock::now();
        });
    }
    core_->stop = true;
    core_->wake.notify_all();
    core_->client.Cancel();
    core_->changed.wait_for(lock, core_->policy.shutdownGrace, [this] { return core_->finished; });
}

void EventUploader::Notify() {
    // Taken so that the sender cannot be between its look at the queue and its wait.
    { std::lock_guard lock(core_->mutex); }
    core_->wake.notify_all();
}

void EventUploader::Flush() {
    {
        std::lock_guard lock(core_->mutex);
        core_->flush = true;
    }
    core_->wake.notify_all();
}

bool EventUploader::WaitEmpty(std::chrono::milliseconds timeout) {
    Flush();
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, timeout, [this] { return core_->queue->size() == 0; });
}

EventUploader::Stats EventUploader::stats() const {
    std::lock_guard lock(core_->mutex);
    return core_->stats;
}

}  // namespace ks
