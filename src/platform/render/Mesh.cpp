/*
 * Holds the mesh arrays and keeps them consistent: a per-vertex array is either empty or as long
 * as the vertex array. Vertices must be set first, because the other setters check against their
 * count. Triangles are checked only when they are set, so set them again after the vertex count
 * shrinks and before RecalculateNormals indexes with them. Changes raise the version, which tells
 * a renderer to upload again.
 */
#include "platform/render/Mesh.h"

#include <string>

#include "platform/log/Log.h"

namespace ks {

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    ++version_;
}

void Mesh::SetVertices(std::span<const Vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    // Per-vertex arrays of another length no longer describe these vertices.
    if (normals_.size() != vertices_.size()) normals_.clear();
    // An array of matching length survives, so moving the vertices of a fixed layout keeps its uvs
    // and colours. Kept normals are the old ones until they are set or recalculated.
    if (uv_.size() != vertices_.size()) uv_.clear();
    if (colors_.size() != vertices_.size()) colors_.clear();
    ++version_;
}

void Mesh::SetTriangles(std::span<const int> triangles) {
    // Cleared and counted before the checks, so a refused list still leaves an empty, newly
    // versioned mesh instead of stale triangles.
    triangles_.clear();
    ++version_;
    if (triangles.size() % 3 != 0) {
        Log::Warning("Mesh '" + name + "': " + std::to_string(triangles.size()) +
                     " triangle indices is not a multiple of 3; triangles cleared");
        return;
    }
    const int n = vertexCount();
    // The whole list is checked before anything is copied, so no partial list is ever stored.
    for (int i : triangles) {
        if (i < 0 || i >= n) {
            Log::Warning("Mesh '" + name + "': triangle index " + std::to_string(i) + " outside " +
                         std::to_string(n) + " vertices; triangles cleared");
            return;
        }
    }
    triangles_.assign(triangles.begin(), triangles.end());
}

namespace {

template <class T>
bool AssignPerVertex(std::vector<T>& to, std::span<const T> from, size_t count, const char* what,
                     const std::string& mesh) {
    // An empty span passes and removes the attribute. A refused one leaves the old array in place,
    // and the false result keeps the caller from raising the version.
    if (!from.empty() && from.size() != count) {
        Log::Warning("Mesh '" + mesh + "': " + std::to_string(from.size()) + " " + what + " for " +
                     std::to_string(count) + " vertices; refused");
        return false;
    }
    to.assign(from.begin(), from.end());
    return true;
}

}  // namespace

void Mesh::SetNormals(std::span<const Vec3> normals) {
    if (AssignPerVertex(normals_, normals, vertices_.size(), "normals", name)) ++version_;
}
void Mesh::SetUVs(std::span<const Vec2> uv) {
    if (AssignPerVertex(uv_, uv, vertices_.size(), "uvs", name)) ++version_;
}
void Mesh::SetColors(std::span<const Color> colors) {
    if (AssignPerVertex(colors_, colors, vertices_.size(), "colours", name)) ++version_;
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vec3(0));
    // The cross product's length is twice the triangle's area: larger faces weigh more.
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        // Corners (0, 0, 0), (0, 0, 1), (1, 0, 0) give the face normal (0, 1, 0), so this order
        // faces up.
        const auto a = static_cast<size_t>(triangles_[t]);
        const auto b = static_cast<size_t>(triangles_[t + 1]);
        const auto c = static_cast<size_t>(triangles_[t + 2]);
        // Clockwise seen from the front, as the left-handed engine winds its faces.
        const Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Faces that share a vertex add up and shade smoothly across it; a hard edge needs
        // separate vertices for each face.
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vec3& n : normals_) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by ones without area, has a zero sum; it gets an
        // upward normal instead of a division by zero.
        n = len > 0 ? n / len : Vec3(0, 1, 0);
    }
    ++version_;
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts) {
    // The first pass decides which attributes all usable parts have, since one part without them
    // would leave the merged array shorter than the vertices. The second pass appends the data.
    bool allNormals = true, allUv = true, allColors = true, any = false;
    for (const CombineInstance& p : parts) {
        // This mesh cannot be its own part, because Clear empties its arrays before the second
        // pass reads them.
        if (!p.mesh || p.mesh == this) continue;
        any = true;
        const size_t n = p.mesh->vertices_.size();
        allNormals = allNormals && p.mesh->normals_.size() == n;
        allUv = allUv && p.mesh->uv_.size() == n;
        allColors = allColors && p.mesh->colors_.size() == n;
    }
    Clear();
    if (!any) return;
    for (const CombineInstance& p : parts) {
        if (!p.mesh || p.mesh == this) continue;
        const Mesh& m = *p.mesh;
        // Taken before this part's vertices are added, so its indices shift past the earlier
        // parts: after a first part of 4 vertices, index 0 becomes 4.
        const int base = vertexCount();
        // Normals go through the inverse transpose, so non-uniform scales keep them upright.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        for (const Vec3& v : m.vertices_) vertices_.push_back(Vec3(p.transform * glm::vec4(v, 1)));
        for (int i : m.triangles_) triangles_.push_back(base + i);
        if (allNormals)
            for (const Vec3& n : m.normals_) {
                const Vec3 w = normalMatrix * n;
                const float len = glm::length(w);
                normals_.push_back(len > 0 ? w / len : w);
            }
        if (allUv) uv_.insert(uv_.end(), m.uv_.begin(), m.uv_.end());
        if (allColors) colors_.insert(colors_.end(), m.colors_.begin(), m.colors_.end());
    }
    ++version_;
}

void Mesh::GetBounds(Vec3& min, Vec3& max) const {
    if (vertices_.empty()) {
        min = max = Vec3(0);
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box when the mesh
    // lies away from it.
    min = max = vertices_[0];
    for (const Vec3& v : vertices_) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
}

}  // namespace ks
