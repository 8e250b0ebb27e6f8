// Counts heap allocations made through the global operator new, so that benchmarks can report
// how many a steady-state frame makes (the aim is none).
#pragma once

#include <cstdint>

namespace ks::bench {

// Allocations made by this process since it started, on every thread.
[[nodiscard]] uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocationScope {
  public:
    AllocationScope() : start_(AllocationCount()) {}
    [[nodiscard]] uint64_t Count() const { return AllocationCount() - start_; }

  private:
    uint64_t start_;
};

}  // namespace ks::bench
