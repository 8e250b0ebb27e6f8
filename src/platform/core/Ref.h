// Ref<T>: a weak, generation-checked handle to a scene object or component. It reads null from
// the moment its target is destroyed, so holders never touch a dead object.
#pragma once

#include <cassert>
#include <type_traits>

#include "platform/core/Object.h"

namespace ks {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->Handle() : ObjectTable::Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    [[nodiscard]] T* get() const {
        // static_cast is enough: a handle is only ever made from a T.
        return static_cast<T*>(ObjectTable::Resolve(handle_));
    }
    T* operator->() const {
        T* t = get();
        assert(t && "Ref<T>: target is null or destroyed; check the Ref before using it");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { handle_ = {}; }

  private:
    ObjectTable::Handle handle_;
};

}  // namespace ks
