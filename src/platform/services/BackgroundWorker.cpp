/*
 * Runs posted jobs one at a time, oldest first, on a detached thread. Post queues a job and wakes
 * the thread, which takes it out under the mutex but runs it unlocked, so posting goes on during a
 * long job. The destructor empties the queue, sets stop and waits for finished within the grace
 * period.
 */
#include "platform/services/BackgroundWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ks {
// Everything the thread touches, owned jointly by the worker and its thread, so that a thread
// left behind at shutdown never reaches freed memory.
struct BackgroundWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stop = false;
    bool finished = false;

    static void Run(const std::shared_ptr<State>& self) {
        State& s = *self;
        std::unique_lock lock(s.mutex);
        for (;;) {
            s.wake.wait(lock, [&s] { return s.stop || !s.jobs.empty(); });
            // Stop is tested before the queue, so jobs still waiting are not started.
            if (s.stop) break;
            std::function<void()> job = std::move(s.jobs.front());
            s.jobs.pop_front();
            s.busy = true;
            lock.unlock();
            job();
            job = nullptr;  // its captures go on this thread, before the next job
            lock.lock();
            s.busy = false;
            if (s.jobs.empty()) s.idle.notify_all();
        }
        s.busy = false;
        s.finished = true;
        s.idle.notify_all();
    }
};

BackgroundWorker::BackgroundWorker(size_t capacity, std::chrono::milliseconds shutdownGrace)
    : capacity_(capacity == 0 ? 1 : capacity),
      grace_(shutdownGrace),
      state_(std::make_shared<State>()) {
    // The thread captures the shared state and not the worker, which may be destroyed first.
    std::thread([state = state_] { State::Run(state); }).detach();
}

BackgroundWorker::~BackgroundWorker() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.stop = true;
    s.jobs.clear();
    s.wake.notify_all();
    s.idle.wait_for(lock, grace_, [&s] { return s.finished; });
}

size_t BackgroundWorker::Post(std::function<void()> job) {
    size_t dropped = 0;
    {
        std::lock_guard lock(state_->mutex);
        // The job under way has left the queue and does not count: with capacity 2, one may run
        // while two wait, and the next post drops the older of those two.
        if (state_->jobs.size() >= capacity_) {
            state_->jobs.pop_front();
            dropped = 1;
        }
        state_->jobs.push_back(std::move(job));
    }
    state_->wake.notify_one();
    return dropped;
}

void BackgroundWorker::WaitIdle() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&s] { return (s.jobs.empty() && !s.busy) || s.finished; });
}

}  // namespace ks
