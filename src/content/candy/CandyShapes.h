// The outlines stamped into the candies, as path points in the candy's local space (the candy
// lies in the xz plane; +z is the top of the screen under the cutting camera). Each outline is an
// open path that ends where it starts, so the needle's ride around it is one lap.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

struct CandyShape {
    std::string name;
    std::vector<ks::Vec2> outline;  // x, z
    // A point the whole outline is seen from, where the broken candy's cracks meet.
    ks::Vec2 cutCentre{0};
};

// "Circle", "Triangle", "Star" and "Umbrella", in the order the popup offers them.
const std::vector<CandyShape>& CandyShapes();
