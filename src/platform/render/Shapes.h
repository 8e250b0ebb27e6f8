// Shapes: the procedural meshes content builds its look from, centred on the origin, with
// normals and uvs. Segment counts below their minimum are raised to it.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace ks {

class Shapes {
  public:
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1));
    // Along y: total height includes both caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16,
                                         int rings = 8);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    // Along y, capped.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 16);
    // In the xz plane facing +y, `subdivisions` cells a side.
    static std::shared_ptr<Mesh> Plane(Vec2 size = Vec2(10), int subdivisions = 1);
    // In the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Quad(Vec2 size = Vec2(1));
};

}  // namespace ks
