// The way back to the main thread for a job on a worker that its service may not wait for:
// posting after the service closed it does nothing, so a job that outlives its service (a
// server that never finishes answering, a data folder that hangs) never posts into a world that
// is gone. Jobs hold it by shared_ptr; the service closes it before it goes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/routines/MainThreadQueue.h"

namespace ks {

class MainThreadMailbox {
  public:
    explicit MainThreadMailbox(MainThreadQueue& queue) : queue_(&queue) {}

    // Any thread. Runs `fn` on the main thread in a later frame, unless closed by then.
    void Post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        if (queue_) queue_->Post(std::move(fn));
    }
    // The owning service, as it goes: nothing is posted from now on.
    void Close() {
        std::lock_guard lock(mutex_);
        queue_ = nullptr;
    }

  private:
    std::mutex mutex_;
    MainThreadQueue* queue_;
};

}  // namespace ks
