// The events of controls that a scene file connects to operations by name (a button's onClick,
// a toggle's onValueChanged), and the world's record of the connections made from files, so
// that saving the scene writes them again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace ks {

class Component;

struct SignalInfo {
    const TypeInfo& (*type)();
    const char* name;
    bool passesValue;  // the event's value goes to the operation as its last argument
    int (*listenerCount)(Component&);
    // `listener` gets the event's value as JSON (null for events without one).
    void (*connect)(Component&, std::function<void(const Json& value)> listener);
};

// The signal `name` of `component`'s class (or a base), or null.
[[nodiscard]] const SignalInfo* FindSignal(const Component& component, std::string_view name);
// Every signal `component` has.
void SignalsOf(const Component& component, std::vector<const SignalInfo*>& out);

struct SceneConnection {
    Ref<Component> source;
    const SignalInfo* signal = nullptr;
    Ref<Component> target;
    std::string method;
    Json args;
};

class SceneConnections final : public WorldService {
  public:
    explicit SceneConnections(World&) {}
    void Add(SceneConnection connection) { connections_.push_back(std::move(connection)); }
    // Those whose source still lives.
    void Live(std::vector<const SceneConnection*>& out) const;
    void OnSceneUnload(World&) override { connections_.clear(); }

  private:
    std::vector<SceneConnection> connections_;
};

}  // namespace ks
