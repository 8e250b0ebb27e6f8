/*
 * Edits and queries a table with one row of layer bits per layer, kept symmetric by Set.
 */
#include "platform/physics/LayerCollisionMatrix.h"

#include <bit>
#include <string>

#include "platform/log/Log.h"

namespace ks {

void LayerCollisionMatrix::Set(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= Layers::kMaxLayers || layerB < 0 || layerB >= Layers::kMaxLayers) {
        Log::Warning("Physics: no such layer pair (" + std::to_string(layerA) + ", " +
                     std::to_string(layerB) + "); the collision matrix is unchanged");
        return;
    }
    auto a = static_cast<size_t>(layerA);
    auto b = static_cast<size_t>(layerB);
    // Both rows change together: for layers 2 and 5, row 2 changes layer 5's bit and row 5 layer
    // 2's, so Collides answers the same in either order.
    if (collide) {
        rows_[a] |= Layers::Bit(layerB);
        rows_[b] |= Layers::Bit(layerA);
    } else {
        rows_[a] &= ~Layers::Bit(layerB);
        rows_[b] &= ~Layers::Bit(layerA);
    }
}

uint32_t LayerCollisionMatrix::RowsOf(uint32_t bits) const {
    uint32_t out = 0;
    // Each turn takes the lowest set bit and clears it: 0b101 combines rows 0 and 2, and 0 gives
    // 0.
    while (bits) {
        int layer = std::countr_zero(bits);
        out |= rows_[static_cast<size_t>(layer)];
        bits &= bits - 1;
    }
    return out;
}

}  // namespace ks
