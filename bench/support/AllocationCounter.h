// Counts heap allocations made through the global operator new and through malloc, calloc,
// realloc and the aligned forms, so that benchmarks can report how many a steady-state frame
// makes (the aim is none), libraries included. An optional trace records where they
// were made, to find what still allocates.
#pragma once

#include <cstdint>
#include <cstdio>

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

// Whether the KS_ALLOC_TRACE environment variable asks for call sites (any value but "0").
[[nodiscard]] bool AllocationTraceRequested();

// While on, every allocation on the calling thread also records its call stack into a buffer
// reserved up front (recording never allocates; stacks past its capacity are only counted).
// Turn it on just around the code under study: it slows every allocation down.
void SetAllocationTracing(bool on);

// Prints the recorded call sites, most frequent first (at most `top` of them), symbolised
// through addr2line, then forgets them. Allocates freely: call it outside measured code.
void PrintAllocationSites(std::FILE* out, int top = 12);

}  // namespace ks::bench
