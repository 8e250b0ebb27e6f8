// One frame of a world; see FrameLoop.cpp for the order of its steps.
#pragma once

namespace ks {
class World;
void RunFrame(World& world, double realDeltaSeconds);
}  // namespace ks
