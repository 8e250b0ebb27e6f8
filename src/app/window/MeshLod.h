// MeshLod: lighter stand-ins for a mesh seen from afar, so that a crowd of thousands costs the
// software rasteriser a fraction of its vertices. `Reduced` merges the vertices that fall in the
// same cell of a coarse grid over the mesh (the outline survives, the curvature goes); `Card`
// is two crossed quads over the mesh's bounds, for contestants a few pixels tall.
#pragma once

#include <memory>

#include "platform/core/Math.h"

namespace ks {
class Mesh;
}

class MeshLod {
  public:
    // `cellShare`: the grid's cell as a share of the mesh's largest extent (0.15: about seven
    // cells along it). Null when the mesh is empty or the result would not be smaller.
    static std::shared_ptr<ks::Mesh> Reduced(const ks::Mesh& source, float cellShare);
    // Null for an empty mesh.
    static std::shared_ptr<ks::Mesh> Card(const ks::Mesh& source);
    // The centre and radius of the sphere around the mesh's bounds (local units).
    static void Bounds(const ks::Mesh& source, ks::Vec3& centre, float& radius);
};
