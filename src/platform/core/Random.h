// The one seeded random generator of a world. Integer draws include both ends; real draws
// lie in [a, b] and may return either end.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace ks {

class Random {
  public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);

    int Range(int minInclusive, int maxInclusive);
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }
    Vec3 InsideUnitSphere();
    bool Bool() { return Range(0, 1) == 1; }
    uint64_t NextBits();

  private:
    uint64_t s_[4];
};

}  // namespace ks
