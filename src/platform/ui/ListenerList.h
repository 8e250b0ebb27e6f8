// ListenerList: the callbacks of a control's event (a click, a value change). Listeners
// accumulate; each Invoke calls them in the order they were added.
#pragma once

#include <functional>
#include <vector>

namespace ks {

template <class... Args>
class ListenerList {
  public:
    void AddListener(std::function<void(Args...)> listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // A listener added during the call waits for the next Invoke; a RemoveAllListeners during
    // it stops the rest of this one.
    void Invoke(Args... args) {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            auto listener = listeners_[i];  // survives a RemoveAllListeners inside the call
            listener(args...);
        }
    }

  private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace ks
