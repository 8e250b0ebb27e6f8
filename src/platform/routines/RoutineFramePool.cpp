#include "platform/routines/RoutineFramePool.h"

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

namespace ks::RoutineFramePool {

namespace {

// Frames are sized by the compiler; sizes are rounded up to steps of kStep bytes and frames up
// to kLargest bytes are kept, larger ones go straight back to the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kStep;

// Under the address sanitizer every frame goes back to the heap, so that a frame used after it
// was destroyed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

// Set once the thread's pool is gone: frames freed later (by worlds destroyed during static
// destruction) go straight back to the heap.
thread_local bool tPoolGone = false;

struct Pool {
    std::array<std::vector<void*>, kClasses> free;
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        tPoolGone = true;
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};

Pool& ThePool() {
    thread_local Pool pool;
    return pool;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (!kPooling || tPoolGone || size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    auto& list = ThePool().free[c];
    if (list.empty()) return ::operator new((c + 1) * kStep);
    void* p = list.back();
    list.pop_back();
    return p;
}

void Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (!kPooling || tPoolGone || size == 0 || size > kLargest) {
        ::operator delete(frame);
        return;
    }
    auto& list = ThePool().free[ClassOf(size)];
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);  // no room to keep it: give it back
    }
}

}  // namespace ks::RoutineFramePool
