// Sends the analytics queue to the collector from one background thread: JSON lines in batches
// of up to 100 events, a batch once 100 are waiting or the oldest has waited 5 s, one request in
// flight at most, gzip unless the collector refuses it (415), retries with exponential back-off
// and jitter, Retry-After honoured on 429 and 503, nothing tried while the internet is
// unreachable and a failed batch tried again as soon as it is back. Lines leave the queue only
// once the collector
// has acknowledged them (2xx). Going away sends what it can within a bounded drain and then
// leaves; what is unsent stays queued for the next run.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/services/HttpUrl.h"

namespace ks {

class EventQueue;
class Reachability;

class EventUploader {
  public:
    struct Policy {
        size_t batchMax = 100;
        std::chrono::milliseconds batchWindow{5000};
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds maxRetry{60000};
        std::chrono::milliseconds maxRetryAfter{3600 * 1000};
        std::chrono::milliseconds deadline{10000};  // of one POST, start to answer
        // Going away: this long to send what is queued, then this long for the cancelled
        // request to end; the two stay under the second the game may take to quit.
        std::chrono::milliseconds shutdownDrain{450};
        std::chrono::milliseconds shutdownGrace{200};
        // While the internet is unreachable nothing is tried; it is looked at this often.
        std::chrono::milliseconds reachabilityPoll{1000};
    };

    struct Stats {
        uint64_t batchesSent = 0;  // acknowledged
        uint64_t eventsSent = 0;   // acknowledged
        uint64_t failures = 0;     // requests that were not acknowledged
        uint64_t throttled = 0;    // 429 or 503 answers
        bool gzip = true;          // still compressing
    };

    // `reachability` may be null (always try); it is read from the sending thread.
    EventUploader(HttpUrl url, std::shared_ptr<EventQueue> queue, const Reachability* reachability);
    EventUploader(HttpUrl url, std::shared_ptr<EventQueue> queue, const Reachability* reachability,
                  Policy policy);
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // Main thread, never blocking: lines were appended to the queue.
    void Notify();
    // Sends what is queued without waiting for a full batch or the batch window (retries still
    // wait their back-off).
    void Flush();
    // Blocks until the queue is empty or `timeout` has passed; false on time-out. Tests only.
    bool WaitEmpty(std::chrono::milliseconds timeout);
    [[nodiscard]] Stats stats() const;

  private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace ks
