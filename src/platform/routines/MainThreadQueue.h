// Work handed to the main thread: services finishing on worker threads post their
// continuations here, and the frame loop runs them between frames, in posting order.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace ks {

class MainThreadQueue {
  public:
    // Thread-safe. The call runs in the routine phase of a later frame.
    void Post(std::function<void()> fn);
    // Main thread only: runs no earlier than the routine phase of frame `frame`.
    void PostForFrame(std::function<void()> fn, int64_t frame);
    // Frame loop: runs what is due by `currentFrame`; work posted meanwhile waits for the next.
    void Drain(int64_t currentFrame);
    [[nodiscard]] size_t Pending() const;
    void Clear();

  private:
    struct Item {
        std::function<void()> fn;
        int64_t frame = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Item> items_;
    std::vector<Item> running_;  // reused between drains
    std::vector<Item> later_;    // not yet due; reused between drains
};

}  // namespace ks
