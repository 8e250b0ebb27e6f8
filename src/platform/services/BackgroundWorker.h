// One background thread running jobs in order from a bounded queue. A full queue drops its
// oldest job, so posting never waits; the caller learns how many were dropped. Going away never
// waits long for a job stuck on the network: past the grace period the thread is left to finish
// on its own, so a job must hold what it touches itself (shared state, never its poster).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ks {

class BackgroundWorker {
  public:
    // With the uploader's drain and grace, what quitting may spend on stuck workers stays
    // under a second.
    static constexpr std::chrono::milliseconds kDefaultGrace{150};

    explicit BackgroundWorker(size_t capacity,
                              std::chrono::milliseconds shutdownGrace = kDefaultGrace);
    // Runs nothing more; waits for the job under way at most the grace period.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Returns the number of queued jobs dropped to make room (0 or 1).
    size_t Post(std::function<void()> job);
    // Blocks until the queue is empty and no job runs. Tests only.
    void WaitIdle();
    [[nodiscard]] size_t capacity() const { return capacity_; }

  private:
    struct State;
    const size_t capacity_;
    const std::chrono::milliseconds grace_;
    std::shared_ptr<State> state_;
};

}  // namespace ks
