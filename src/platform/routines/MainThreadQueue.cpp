/*
 * Collects callbacks under a mutex and runs the due ones on the draining thread with the mutex
 * released, so a callback may itself post without deadlocking.
 */
#include "platform/routines/MainThreadQueue.h"

namespace ks {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(fn), 0});
}

void MainThreadQueue::PostForFrame(std::function<void()> fn, int64_t frame) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(fn), frame});
}

void MainThreadQueue::Drain(int64_t currentFrame) {
    {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return;
        running_.swap(items_);
    }
    for (auto& item : running_) {
        if (item.frame > currentFrame) {
            later_.push_back(std::move(item));
            continue;
        }
        item.fn();
    }
    running_.clear();
    if (!later_.empty()) {
        std::lock_guard lock(mutex_);
        // Work not yet due goes back ahead of whatever was posted during the run, which keeps
        // posting order. An item for frame 12 is put back by the drains of 10 and 11 and runs in
        // that of 12.
        items_.insert(items_.begin(), std::make_move_iterator(later_.begin()),
                      std::make_move_iterator(later_.end()));
        later_.clear();
    }
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

}  // namespace ks
