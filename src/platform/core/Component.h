// Component: the unit of behaviour attached to a scene object.
//
// Lifecycle, in this order (the frame loop in time/FrameLoop.cpp runs the per-frame hooks):
//   1. Awake      when its object is first active in the hierarchy; static accessors are set here.
//   2. OnEnable   right after Awake, and each time the object becomes active in the hierarchy or
//                 the component is enabled again. Activation reaches children depth first, in
//                 sibling order, each object's components in the order they were added.
//   3. Start      once, at the start of the frame after it was enabled, before its first Update.
//   4. Update each frame; LateUpdate after all updates; FixedUpdate once per physics step.
//   5. OnDisable  when the object becomes inactive or the component is disabled. Deactivating the
//                 object also stops every routine started on its components; tweens go on.
//   6. OnDestroy  destruction is deferred to the end of the frame; every Ref<T> to the component
//                 reads null from the Destroy call on.
// Objects made while the world is under construction (a scene or template being built) get
// their Awake and OnEnable when construction ends, once every designer value is in place.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/ReflectionDecl.h"
#include "platform/routines/Routine.h"

namespace ks {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component;
template <class T>
std::unique_ptr<Component> CloneComponent(const T& source);

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);  // a copy belongs to no object yet
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }
    static void Reflect(TypeBuilder<Component>& t);
    // A copy of this component with every field copied; null when the type cannot be copied.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // The per-frame steps this class has (kHasUpdate, ...): those it or a base class below
    // Component overrides, read from the class when KS_COMPONENT declares it. A class declared
    // without the macro is given every step.
    enum FrameHook : uint8_t { kHasUpdate = 1, kHasLateUpdate = 2, kHasFixedUpdate = 4 };
    [[nodiscard]] virtual uint8_t FrameHooks() const {
        return kHasUpdate | kHasLateUpdate | kHasFixedUpdate;
    }

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] World& world() const;
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // ---- lifecycle hooks --------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Only the steps a class overrides are run (see FrameHooks), so these stay empty.
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // ---- physics callbacks, dispatched after the physics step ---------------------------
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // ---- routines ----------------------------------------------------------------------
    // Starts a routine owned by this component and runs it to its first wait. Refused, with a
    // warning, while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);  // clears the handle
    void StopAllRoutines();
    // Runs `fn` from the loop after `delaySeconds` of game time, never inside the current call.
    RoutineHandle Invoke(std::function<void()> fn, float delaySeconds);
    // Runs the operation registered under `methodName` (no arguments) the same way.
    RoutineHandle Invoke(std::string_view methodName, float delaySeconds);

  private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;      // OnEnable ran and OnDisable has not yet
    int listSlot_[3] = {-1, -1, -1};  // positions in the world's update lists
};

// The steps `T` overrides, from the types of its members: `&T::Update` names Component's own
// version exactly when no class between them overrides it.
template <class T>
constexpr uint8_t FrameHooksOf() {
    using Step = void (Component::*)();
    uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&T::Update), Step>) hooks |= Component::kHasUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), Step>) hooks |= Component::kHasLateUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), Step>) hooks |= Component::kHasFixedUpdate;
    return hooks;
}

template <class T>
std::unique_ptr<Component> CloneComponent(const T& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(source);
    } else {
        return nullptr;
    }
}

}  // namespace ks

#include "platform/core/GameObject.h"

namespace ks {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace ks
