// MeshLod: vertex clustering on a grid and the crossed-card stand-in.
#include "app/window/MeshLod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"

namespace {

// Grows the box from the first vertex, so the mesh must have at least one; each caller turns an
// empty mesh away first.
void Extent(const ks::Mesh& m, ks::Vec3& lo, ks::Vec3& hi) {
    lo = hi = m.vertices().front();
    for (const ks::Vec3& v : m.vertices()) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
}

}  // namespace

// The sphere passes through the corners of the bounding box, so it holds every vertex but may be
// larger than the tightest one. A box of 2 by 2 by 1 has a diagonal of 3 and gives a radius of
// 1.5.
void MeshLod::Bounds(const ks::Mesh& source, ks::Vec3& centre, float& radius) {
    if (source.vertices().empty()) {
        centre = ks::Vec3(0);
        radius = 0;
        return;
    }
    ks::Vec3 lo, hi;
    Extent(source, lo, hi);
    centre = (lo + hi) * 0.5f;
    radius = glm::length(hi - lo) * 0.5f;
}

std::shared_ptr<ks::Mesh> MeshLod::Reduced(const ks::Mesh& source, float cellShare) {
    const auto& vertices = source.vertices();
    // Written as a negated comparison so that a NaN share is refused along with zero and negative
    // ones.
    if (vertices.empty() || source.triangles().empty() || !(cellShare > 0)) return nullptr;
    ks::Vec3 lo, hi;
    Extent(source, lo, hi);
    const float largest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    // When all vertices coincide the cell size would be zero and the division below meaningless.
    if (!(largest > 0)) return nullptr;
    // Cells are cubes sized from the longest side, so a thin mesh spans fewer of them across its
    // short sides.
    const float cell = largest * cellShare;
    const bool haveNormals = source.normals().size() == vertices.size();
    const bool haveUvs = source.uv().size() == vertices.size();

    // Each vertex joins the cluster of its cell; a cluster sits at its members' mean.
    std::unordered_map<uint64_t, int> clusterOfCell;
    std::vector<int> clusterOf(vertices.size());
    std::vector<ks::Vec3> sum, normalSum;
    std::vector<ks::Vec2> uv;
    std::vector<int> members;
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Subtracting the low corner keeps the cell numbers from going negative, which the
        // unsigned casts below need. With a share of 0.15 the longest side runs from 0 to 6.67, so
        // cells 0 to 6.
        const ks::Vec3 c = glm::floor((vertices[i] - lo) / cell);
        // Packs the cell into one key with 21 bits for each of y and z: cell (1, 2, 3) becomes
        // 2^42 + 2 * 2^21 + 3. Keys stay distinct while the numbers fit in 21 bits.
        const uint64_t key = (static_cast<uint64_t>(c.x) << 42) ^
                             (static_cast<uint64_t>(c.y) << 21) ^ static_cast<uint64_t>(c.z);
        auto [it, fresh] = clusterOfCell.try_emplace(key, static_cast<int>(sum.size()));
        if (fresh) {
            sum.emplace_back(0);
            normalSum.emplace_back(0);
            // The cluster keeps the UV of the first vertex to reach it; only positions and normals
            // are combined over the members.
            uv.push_back(haveUvs ? source.uv()[i] : ks::Vec2(0));
            members.push_back(0);
        }
        const auto k = static_cast<size_t>(it->second);
        clusterOf[i] = it->second;
        sum[k] += vertices[i];
        if (haveNormals) normalSum[k] += source.normals()[i];
        ++members[k];
    }
    // As many clusters as vertices means nothing merged, so there is no saving to return.
    if (sum.size() >= vertices.size()) return nullptr;

    std::vector<ks::Vec3> outVertices(sum.size()), outNormals;
    for (size_t k = 0; k < sum.size(); ++k)
        outVertices[k] = sum[k] / static_cast<float>(members[k]);
    if (haveNormals) {
        outNormals.resize(sum.size());
        for (size_t k = 0; k < sum.size(); ++k) {
            const float len = glm::length(normalSum[k]);
            // Opposed normals, as on the two faces of a thin sheet, can cancel to nearly zero; up
            // is used then instead of dividing by that length.
            outNormals[k] = len > 1e-6f ? normalSum[k] / len : ks::Vec3(0, 1, 0);
        }
    }
    // Triangles whose corners fell together vanish.
    std::vector<int> triangles;
    const auto& in = source.triangles();
    // Stops before an incomplete last triple. The corner order is kept, so the winding of each
    // triangle survives.
    for (size_t t = 0; t + 2 < in.size(); t += 3) {
        const int a = clusterOf[static_cast<size_t>(in[t])];
        const int b = clusterOf[static_cast<size_t>(in[t + 1])];
        const int c = clusterOf[static_cast<size_t>(in[t + 2])];
        if (a == b || b == c || a == c) continue;
        triangles.insert(triangles.end(), {a, b, c});
    }
    // A share above 1 puts the whole mesh in one cell, and every triangle is dropped.
    if (triangles.empty()) return nullptr;
    auto mesh = std::make_shared<ks::Mesh>(source.name + " (reduced)");
    mesh->SetVertices(outVertices);
    mesh->SetTriangles(triangles);
    if (haveNormals) mesh->SetNormals(outNormals);
    if (haveUvs) mesh->SetUVs(uv);
    return mesh;
}

std::shared_ptr<ks::Mesh> MeshLod::Card(const ks::Mesh& source) {
    if (source.vertices().empty()) return nullptr;
    ks::Vec3 lo, hi;
    Extent(source, lo, hi);
    const ks::Vec3 c = (lo + hi) * 0.5f;
    // One quad across x, one across z, both upright through the centre. Their normals lean out
    // sideways as a round body's would, so the cards take the light much as the body does.
    const std::vector<ks::Vec3> vertices = {{lo.x, lo.y, c.z}, {hi.x, lo.y, c.z}, {hi.x, hi.y, c.z},
                                            {lo.x, hi.y, c.z}, {c.x, lo.y, lo.z}, {c.x, lo.y, hi.z},
                                            {c.x, hi.y, hi.z}, {c.x, hi.y, lo.z}};
    // One over the square root of two, which gives each normal below unit length.
    const float s = 0.70710678f;
    const std::vector<ks::Vec3> normals = {{-s, 0, -s}, {s, 0, -s}, {s, 0, -s}, {-s, 0, -s},
                                           {-s, 0, -s}, {-s, 0, s}, {-s, 0, s}, {-s, 0, -s}};
    // Two triangles for each quad: vertices 0 to 3 span x, 4 to 7 span z.
    const std::vector<int> triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    auto mesh = std::make_shared<ks::Mesh>(source.name + " (card)");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->SetNormals(normals);
    return mesh;
}
