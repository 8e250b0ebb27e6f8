// Keeps the memory of finished routine frames for the next routines of a similar size, so that
// routines started again and again (one per decision, per shot, per sound) stop allocating once
// the pool has grown to the most frames alive at once. One pool per thread.
#pragma once

#include <cstddef>

namespace ks::RoutineFramePool {

[[nodiscard]] void* Allocate(std::size_t size);
void Free(void* frame, std::size_t size) noexcept;

}  // namespace ks::RoutineFramePool
