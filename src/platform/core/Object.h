// Identity of every scene thing (objects and components): an instance id and a slot in the
// handle table, so that weak references (Ref<T>) can tell when their target is gone.
#pragma once

#include <cstdint>
#include <vector>

namespace ks {

class Object;

// Process-wide table of live objects. A slot's generation grows each time its object dies, so a
// handle taken earlier no longer matches and reads null.
class ObjectTable {
  public:
    struct Handle {
        uint32_t index = 0;
        uint32_t generation = 0;  // 0 never names a live object
    };
    static Handle Add(Object* object);
    static void Remove(Handle handle);  // the handle and all its copies read null from now on
    static Object* Resolve(Handle handle) {
        auto& slots = Slots();
        if (handle.generation == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&);             // a copy is a new object with its own identity
    Object& operator=(const Object&);  // keeps this object's identity

    // Unique for the life of the process; tweens use it as an id.
    [[nodiscard]] int GetInstanceID() const { return instanceId_; }
    [[nodiscard]] ObjectTable::Handle Handle() const { return handle_; }
    // True from the moment the object is marked for destruction.
    [[nodiscard]] bool IsDestroyed() const { return destroyed_; }

  protected:
    // Cuts every weak reference to this object; the object itself lives on until it is freed.
    void ReleaseHandle();

  private:
    friend class World;
    int instanceId_;
    ObjectTable::Handle handle_;
    bool destroyed_ = false;
};

}  // namespace ks
