// Named collision layers (index 0..31, each a bit of a mask) and object tags. The names are
// project settings: the engine's own are registered up front and content may add more.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ks {

class Layers {
  public:
    static constexpr int kMaxLayers = 32;
    // Index of a layer by name, or -1 when there is no such layer.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Adds a layer (or returns the existing one); -1 when all 32 are taken.
    static int Register(std::string_view name);
    // Mask of the named layers; unknown names add nothing and log a warning.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static uint32_t Bit(int layer) { return layer >= 0 && layer < kMaxLayers ? 1u << layer : 0u; }
};

class Tags {
  public:
    static int NameToIndex(std::string_view tag);  // -1 when unknown
    static int Register(std::string_view tag);
};

}  // namespace ks
