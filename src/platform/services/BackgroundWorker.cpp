#include "platform/services/BackgroundWorker.h"

namespace ks {

BackgroundWorker::BackgroundWorker(size_t capacity)
    : capacity_(capacity == 0 ? 1 : capacity), thread_([this] { Run(); }) {}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

size_t BackgroundWorker::Post(std::function<void()> job) {
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= capacity_) {
            jobs_.pop_front();
            dropped = 1;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return dropped;
}

void BackgroundWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace ks
