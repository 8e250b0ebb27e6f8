/*
 * Keeps two process-wide name tables, a fixed array of 32 layer names and a growing list of tags,
 * and maps names to indices and back. Both are function-local statics, filled with the built-in
 * names on first use. An empty string marks a layer index as unnamed. Registration looks the name
 * up first, so a repeated name gets its existing index. Nothing is removed or moved, so an index
 * once given stays good.
 */
#include "platform/core/Layers.h"

#include <array>
#include <vector>

#include "platform/log/Log.h"

namespace ks {

namespace {

std::array<std::string, Layers::kMaxLayers>& LayerNames() {
    // Built-in layers every scene can rely on.
    static std::array<std::string, Layers::kMaxLayers> names = [] {
        std::array<std::string, Layers::kMaxLayers> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Enemy";
        n[9] = "EnemyRagdoll";
        n[10] = "Character";
        n[11] = "CharacterRagdoll";
        return n;
    }();
    return names;
}

std::vector<std::string>& TagNames() {
    static std::vector<std::string> tags = {"Untagged", "MainCamera", "Player",
                                            "Bot",      "FinishLine", "CandyCell"};
    return tags;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot, index 3.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kMaxLayers) return {};
    return LayerNames()[layer];
}

int Layers::Register(std::string_view name) {
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = LayerNames();
    // The search starts at 8, so 3, 6 and 7 stay unnamed; the built-in names end at 11, so the
    // first new layer gets 12.
    for (int i = 8; i < kMaxLayers; ++i) {
        if (names[i].empty()) {
            names[i] = name;
            return i;
        }
    }
    Log::Warning("Layers: no free layer for '" + std::string(name) + "'");
    return -1;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0) {
            Log::Warning("Layers: unknown layer '" + std::string(n) + "' in a mask");
            continue;
        }
        // Layers 4 and 5 give 0x10 | 0x20 = 0x30.
        mask |= Bit(l);
    }
    return mask;
}

int Tags::NameToIndex(std::string_view tag) {
    const auto& tags = TagNames();
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == tag) return static_cast<int>(i);
    return -1;
}

int Tags::Register(std::string_view tag) {
    if (int i = NameToIndex(tag); i >= 0) return i;
    TagNames().emplace_back(tag);
    return static_cast<int>(TagNames().size() - 1);
}

}  // namespace ks
