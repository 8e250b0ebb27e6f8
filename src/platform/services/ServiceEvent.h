// A list of callbacks a service raises on the main thread. Handlers are added and removed by id;
// a raise walks a copy, so a handler may add or remove handlers without disturbing the walk.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ks {

template <class... Args>
class ServiceEvent {
  public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    [[nodiscard]] size_t size() const { return handlers_.size(); }

    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) e.fn(args...);
    }

  private:
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace ks
