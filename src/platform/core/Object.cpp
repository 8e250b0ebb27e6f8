/*
 * Gives each object an instance id and a slot in a shared table, and takes the slot back when the
 * object goes. Construction calls Add; ReleaseHandle or the destructor calls Remove, which bumps
 * the slot's generation so that old handles stop matching. Freed indices are reused before the
 * table grows.
 */
#include "platform/core/Object.h"

namespace ks {

static int gNextInstanceId = 1;

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
    static std::vector<uint32_t> freeList;
    return freeList;
}

ObjectTable::Handle ObjectTable::Add(Object* object) {
    auto& slots = Slots();
    auto& freeList = FreeList();
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectTable::Remove(Handle handle) {
    auto& slots = Slots();
    if (handle.generation == 0 || handle.index >= slots.size()) return;
    Slot& s = slots[handle.index];
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    // Skips 0 on wrap-around, since 0 means no object.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(handle.index);
}

Object::Object() : instanceId_(gNextInstanceId++), handle_(ObjectTable::Add(this)) {}

Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) {
    return *this;
}

Object::~Object() {
    ObjectTable::Remove(handle_);
}

void Object::ReleaseHandle() {
    ObjectTable::Remove(handle_);
    // Generation 0 makes the destructor's later Remove do nothing.
    handle_ = {};
}

}  // namespace ks
