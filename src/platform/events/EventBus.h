// Publish/subscribe bus keyed by an enumeration, one per world (World::Service<EventBus<E>>()).
// Register returns a token; Remove takes it (an unknown token does nothing); Post calls the
// handlers of an id in registration order with a null parameter. Handlers added during a post
// wait for the next post; handlers removed during a post are not called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ReflectionDecl.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

class Component;

struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

template <class E>
class EventBus final : public WorldService {
  public:
    using Handler = std::function<void(void*)>;

    explicit EventBus(World&) {}

    EventToken Register(Component* /*who*/, E id, Handler handler) {
        auto* list = ListFor(id, true);
        if (!list || !handler) return {};
        EventToken token{nextToken_++};
        list->push_back({token, std::make_shared<const Handler>(std::move(handler))});
        return token;
    }

    void Remove(Component* /*who*/, E id, EventToken token) {
        auto* list = ListFor(id, false);
        if (!list || !token) return;
        for (auto& entry : *list) {
            if (entry.token == token) {
                entry.token = {};  // dropped after the current post, if one runs
                dirty_ = true;
                break;
            }
        }
        if (postDepth_ == 0) Compact();
    }

    void Post(Component* /*who*/, E id) {
        auto* list = ListFor(id, false);
        size_t live = 0;
        if (list)
            for (const auto& e : *list) live += e.token ? 1 : 0;
        if (live == 0) {
            Log::Info("EventBus: no handler for " + EnumName(id));
            return;
        }
        ++postDepth_;
        const size_t n = list->size();
        for (size_t i = 0; i < n; ++i) {
            // By index into the list as it stands: a handler may register more, or unload the
            // scene and with it every list.
            if (static_cast<size_t>(id) >= lists_.size()) break;
            auto& entries = lists_[static_cast<size_t>(id)];
            if (i >= entries.size()) break;
            if (!entries[i].token) continue;
            // Shared, so that the handler outlives its entry should it be removed while it
            // runs; copying the pointer allocates nothing, unlike copying the function.
            std::shared_ptr<const Handler> h = entries[i].handler;
            (*h)(nullptr);
        }
        if (--postDepth_ == 0) Compact();
    }

    [[nodiscard]] size_t HandlerCount(E id) const {
        auto i = static_cast<size_t>(id);
        if (i >= lists_.size()) return 0;
        size_t n = 0;
        for (const auto& e : lists_[i]) n += e.token ? 1 : 0;
        return n;
    }

    void OnSceneUnload(World&) override { lists_.clear(); }

  private:
    struct Entry {
        EventToken token;
        std::shared_ptr<const Handler> handler;
    };

    std::vector<Entry>* ListFor(E id, bool grow) {
        auto raw = static_cast<long long>(id);
        if (raw < 0 || raw > 1024) {
            Log::Warning("EventBus: event id " + std::to_string(raw) + " is out of range");
            return nullptr;
        }
        auto i = static_cast<size_t>(raw);
        if (i >= lists_.size()) {
            if (!grow) return nullptr;
            lists_.resize(i + 1);
        }
        return &lists_[i];
    }

    void Compact() {
        if (!dirty_) return;
        for (auto& l : lists_) std::erase_if(l, [](const Entry& e) { return !e.token; });
        dirty_ = false;
    }

    std::vector<std::vector<Entry>> lists_;
    uint64_t nextToken_ = 1;
    int postDepth_ = 0;
    bool dirty_ = false;
};

}  // namespace ks
