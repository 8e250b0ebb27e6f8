// One background thread running jobs in order from a bounded queue. A full queue drops its
// oldest job, so posting never waits; the caller learns how many were dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ks {

class BackgroundWorker {
  public:
    explicit BackgroundWorker(size_t capacity);
    ~BackgroundWorker();  // runs nothing more; waits for the job under way
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Returns the number of queued jobs dropped to make room (0 or 1).
    size_t Post(std::function<void()> job);
    // Blocks until the queue is empty and no job runs. Tests and shutdown only.
    void WaitIdle();
    [[nodiscard]] size_t capacity() const { return capacity_; }

  private:
    void Run();

    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is built
};

}  // namespace ks
