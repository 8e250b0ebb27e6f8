// One frame of a world; see FrameLoop.cpp for the order of its steps.
#pragma once

#include <typeindex>
#include <vector>

namespace ks {
class World;
void RunFrame(World& world, double realDeltaSeconds);

// The one order in which the engine's services run their frame hooks, in every host, however
// and whenever each was first made (see ServiceOrder.cpp).
const std::vector<std::type_index>& EngineServiceOrder();
}  // namespace ks
