// BulletAllocator: where Bullet's own allocations go. Bullet allocates small blocks as bodies
// come and go and, in a crowd, as they fall asleep and wake (its broadphase moves each one
// between its two trees, a tree node apiece). Routed through btAlignedAllocSetCustom, blocks of
// up to 4 KiB come from free lists of fixed sizes carved out of one arena sized at build time,
// so a steady crowd allocates nothing from the heap; larger blocks (arrays growing, Bullet's own
// pools) still go to the heap. Under the address sanitizer the heap serves everything, so that
// misuse of Bullet's memory is still caught.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ks::BulletAllocator {

// Routes Bullet's allocations here from now on; once per process, before the first world.
void Install();

struct Stats {
    uint64_t pooled = 0;   // blocks handed out from the arena
    uint64_t heap = 0;     // blocks too large for the arena, or past its end
    size_t arenaUsed = 0;  // bytes of the arena carved so far
    size_t arenaSize = 0;
};
[[nodiscard]] Stats GetStats();

}  // namespace ks::BulletAllocator
