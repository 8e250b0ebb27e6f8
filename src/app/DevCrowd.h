// A development crowd: copies of the scene's first bot until the light mode holds the asked
// number of contestants, for measuring the window host with a large crowd.
#pragma once

namespace ks {
class World;
}

class DevCrowd {
  public:
    // Largest crowd the option accepts (the physics buffers are sized for a few thousand).
    static constexpr int kMaxContestants = 2000;

    // Call right after the scene is built. Fewer than the scene's own contestants leaves the
    // crowd as it is, with a warning.
    static void Grow(ks::World& world, int contestants);
};
