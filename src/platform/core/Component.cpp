/*
 * Ties a component to its scene object and, through it, to the world's routine scheduler. A
 * component starts with no object, and transform() and world() dereference gameObject_ without a
 * check, so the methods that may run before attachment test the pointer first. Both delayed calls
 * end in the callable form of Invoke, the named one after a lookup in the reflected types.
 */
#include "platform/core/Component.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

// The remaining fields take their in-class initial values, so the copy starts its own lifecycle
// and claims no position in the world's update lists.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

// The null base ends the chain that the lookups by name walk through Base().
const TypeInfo& Component::StaticType() {
    static const TypeInfo info = BuildTypeInfo<Component>("Component", nullptr);
    return info;
}

void Component::Reflect(TypeBuilder<Component>& t) {
    t.Property("enabled", &Component::enabled, &Component::SetEnabled);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

World& Component::world() const {
    return gameObject_->world();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the world is told, so the callback already sees the new state.
    enabled_ = enabled;
    if (gameObject_) gameObject_->world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || IsDestroyed()) {
        Log::Warning("Routine not started: object '" + (gameObject_ ? gameObject_->name() : "?") +
                     "' is inactive");
        return {};
    }
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && gameObject_) world().routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    if (gameObject_) world().routines().StopAll(this);
}

RoutineHandle Component::Invoke(std::function<void()> fn, float delaySeconds) {
    // Unlike StartRoutine, this accepts an inactive object.
    if (!gameObject_ || IsDestroyed()) return {};
    return world().routines().Invoke(this, std::move(fn), delaySeconds);
}

RoutineHandle Component::Invoke(std::string_view methodName, float delaySeconds) {
    // The same pick as the last argument-free match of FindMethods (most derived first), made
    // without gathering the matches, since bots invoke their handlers by name every cycle.
    const MethodInfo* method = nullptr;
    // There is no early exit: if a class and its base both register an argument-free "Fire", the
    // base's entry overwrites the derived one.
    for (const TypeInfo* t = &Type(); t; t = t->Base())
        for (const MethodInfo& m : t->methods)
            if (m.arity == 0 && m.name == methodName) method = &m;
    if (!method) {
        Log::Warning("Invoke: " + Type().Name() + " has no operation '" + std::string(methodName) +
                     "' without arguments");
        return {};
    }
    // The name is resolved now rather than when the delay ends, so an unknown one is reported at
    // the call and methodName need not outlive it.
    return Invoke(
        [this, method] {
            static const Json noArguments = Json::array();  // an empty array still allocates
            Json result;
            std::string err;
            CodecContext ctx{&world()};
            method->invoke(static_cast<Object*>(this), noArguments, ctx, result, err);
        },
        delaySeconds);
}

}  // namespace ks
