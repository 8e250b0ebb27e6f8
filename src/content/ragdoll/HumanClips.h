// HumanClips: the motions of a contestant's body, keyframed here, and the clip set that binds
// them to the states of the contestants' animators (registered as kHumanClips). Where a body is
// carried as a whole (the lean of a run, lying down once shot, the spin of a dance), the
// contestant's own pose does the carrying; these clips move the limbs within it. The get-up
// clips and lying carry their own root, for bodies rising from the ground.
#pragma once

#include <memory>
#include <string_view>

namespace ks {
class ClipSet;
}

inline constexpr std::string_view kHumanClips = "Human";

// Builds the set once and registers it; later calls return the same set.
std::shared_ptr<const ks::ClipSet> RegisterHumanClips();
