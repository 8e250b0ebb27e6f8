// Which pairs of collision layers touch. Every pair collides until content says otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Layers.h"

namespace ks {

class LayerCollisionMatrix {
  public:
    LayerCollisionMatrix() { rows_.fill(~0u); }

    // Layers outside 0..31 are refused with a warning.
    void Set(int layerA, int layerB, bool collide);
    [[nodiscard]] bool Collides(int layerA, int layerB) const {
        return (Row(layerA) & Layers::Bit(layerB)) != 0;
    }
    // The layers that `layer` touches, one bit each.
    [[nodiscard]] uint32_t Row(int layer) const {
        return layer >= 0 && layer < Layers::kMaxLayers ? rows_[static_cast<size_t>(layer)] : 0u;
    }
    // The layers touched by any of the layers in `bits`.
    [[nodiscard]] uint32_t RowsOf(uint32_t bits) const;

  private:
    std::array<uint32_t, Layers::kMaxLayers> rows_{};
};

}  // namespace ks
