// BulletAllocator: size classes up to 4 KiB, each served by a free list and by 64 KiB chunks of
// the arena given to that class as they are needed. A block's class is known from its chunk, so
// a block carries no header.
#include "platform/physics/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace ks::BulletAllocator {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(KS_ADDRESS_SANITIZER)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

// Enough for the small blocks of several thousand bodies; pages never touched cost nothing.
constexpr size_t kArenaBytes = size_t{32} << 20;
constexpr size_t kChunkBytes = size_t{64} << 10;
constexpr size_t kChunks = kArenaBytes / kChunkBytes;
constexpr std::array<size_t, 28> kSizes = {16,   32,   48,   64,   80,   96,   112,  128, 160, 192,
                                           224,  256,  320,  384,  448,  512,  640,  768, 896, 1024,
                                           1280, 1536, 1792, 2048, 2560, 3072, 3584, 4096};
constexpr size_t kClasses = kSizes.size();

struct Block {
    Block* next;
};

struct Arena {
    alignas(64) std::byte bytes[kArenaBytes];
};

Arena gArena;
std::mutex gMutex;
std::array<Block*, kClasses> gFree{};
std::array<std::byte*, kClasses> gCarve{};  // next unused byte of the class's current chunk
std::array<std::byte*, kClasses> gCarveEnd{};
std::array<uint8_t, kChunks> gChunkClass{};
size_t gChunksUsed = 0;
Stats gStats;

bool InArena(const void* p) {
    const auto* b = static_cast<const std::byte*>(p);
    return b >= gArena.bytes && b < gArena.bytes + kArenaBytes;
}

size_t ClassOf(size_t size) {
    return static_cast<size_t>(std::lower_bound(kSizes.begin(), kSizes.end(), size) -
                               kSizes.begin());
}

void* Carve(size_t c) {
    // A class without a chunk yet has no carving pointer: no arithmetic on it.
    if (!gCarve[c] || gCarve[c] + kSizes[c] > gCarveEnd[c]) {
        if (gChunksUsed == kChunks) return nullptr;
        gChunkClass[gChunksUsed] = static_cast<uint8_t>(c);
        gCarve[c] = gArena.bytes + gChunksUsed * kChunkBytes;
        gCarveEnd[c] = gCarve[c] + kChunkBytes;
        ++gChunksUsed;
        gStats.arenaUsed = gChunksUsed * kChunkBytes;
    }
    void* p = gCarve[c];
    gCarve[c] += kSizes[c];
    return p;
}

void* Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size <= kSizes.back()) {
        const size_t c = ClassOf(size);
        std::lock_guard lock(gMutex);
        if (Block* b = gFree[c]) {
            gFree[c] = b->next;
            ++gStats.pooled;
            return b;
        }
        if (void* p = Carve(c)) {
            ++gStats.pooled;
            return p;
        }
    }
    {
        std::lock_guard lock(gMutex);
        ++gStats.heap;
    }
    return std::malloc(size);
}

void Free(void* p) {
    if (!p) return;
    if (!InArena(p)) {
        std::free(p);
        return;
    }
    const auto chunk = static_cast<size_t>(static_cast<std::byte*>(p) - gArena.bytes) / kChunkBytes;
    std::lock_guard lock(gMutex);
    const size_t c = gChunkClass[chunk];
    auto* b = static_cast<Block*>(p);
    b->next = gFree[c];
    gFree[c] = b;
}

}  // namespace

void Install() {
    if (!kPooling) return;
    static std::once_flag once;
    std::call_once(once, [] {
        gStats.arenaSize = kArenaBytes;
        btAlignedAllocSetCustom(&Allocate, &Free);
    });
}

Stats GetStats() {
    std::lock_guard lock(gMutex);
    return gStats;
}

}  // namespace ks::BulletAllocator
