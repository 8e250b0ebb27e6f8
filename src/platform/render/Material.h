// Material: how a surface looks (colour, texture, transparency, glow). A material is shared by
// every renderer that uses it until a renderer asks for its own instance.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/ReflectionDecl.h"

namespace ks {

struct Material {
    KS_RECORD(Material)

    std::string name;
    Color color = Color::White();
    // Empty: untextured. "Dash": dashes along the mesh's v, repeated textureScale.y times over
    // v's 0..1 (the dashed guide of a path mesh); any other name draws untextured.
    std::string textureName;
    Vec2 textureScale{1};
    Vec2 textureOffset{0};
    bool transparent = false;  // blended by colour alpha
    bool emissive = false;     // unlit

    Material() = default;
    explicit Material(std::string materialName, Color c = Color::White())
        : name(std::move(materialName)), color(c) {}
};

}  // namespace ks
