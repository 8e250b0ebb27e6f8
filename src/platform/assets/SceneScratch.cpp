/*
 * Makes components on demand in a private world and remembers them by class. Pristine and Trial
 * give separate instances, so writing to the trial one leaves the defaults as they were. The maps
 * only borrow the components, so returned pointers must not be used after the scratch is gone.
 */
#include "platform/assets/SceneScratch.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace ks {

SceneScratch::SceneScratch() : world_(std::make_unique<World>()) {
    // Never ended: nothing made here wakes, enables or starts.
    world_->BeginConstruction();
}

// Defined here because unique_ptr needs the complete World to delete it.
SceneScratch::~SceneScratch() = default;

Component* SceneScratch::Make(const ComponentTypeEntry& type) {
    std::unique_ptr<Component> c = type.make ? type.make() : nullptr;
    if (!c) return nullptr;
    return world_->CreateObject(type.name)->AddComponent(std::move(c));
}

const Json& SceneScratch::Default(const ComponentTypeEntry& type, const FieldInfo& field) {
    // The first request reads all fields of the class. An abstract class gets an empty map, so its
    // lookups give null.
    auto it = defaults_.find(&type);
    if (it == defaults_.end()) {
        std::map<const FieldInfo*, Json> values;
        if (const Component* fresh = Pristine(type)) {
            CodecContext ctx{world_.get()};
            type.type().ForEachField([&](const FieldInfo& f) {
                values[&f] = f.get(static_cast<const Object*>(fresh), ctx);
            });
        }
        it = defaults_.emplace(&type, std::move(values)).first;
    }
    static const Json none;
    auto v = it->second.find(&field);
    return v == it->second.end() ? none : v->second;
}

const Component* SceneScratch::Pristine(const ComponentTypeEntry& type) {
    auto it = pristine_.find(&type);
    if (it != pristine_.end()) return it->second;
    Component* c = Make(type);
    pristine_[&type] = c;
    return c;
}

Component* SceneScratch::Trial(const ComponentTypeEntry& type) {
    auto it = trials_.find(&type);
    if (it != trials_.end()) return it->second;
    Component* c = Make(type);
    trials_[&type] = c;
    return c;
}

}  // namespace ks
