// Mesh: a triangle mesh held in memory (vertices, triangle indices, normals, uvs, colours) for
// the renderer to draw. Setters reuse the arrays' capacity, so rebuilding a mesh of a steady
// size every frame does not allocate once warm.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ks {

class Mesh;

// One part of a merge: a mesh and the matrix that takes it to world space.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Mat4 transform{1.0f};
};

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}

    std::string name;

    void Clear();  // empties every array, keeping their capacity
    void SetVertices(std::span<const Vec3> vertices);
    // Indices outside the vertex array, or a count not a multiple of 3, are refused with a
    // warning and leave the triangles empty.
    void SetTriangles(std::span<const int> triangles);
    // Arrays whose length differs from the vertex count are refused with a warning.
    void SetNormals(std::span<const Vec3> normals);
    void SetUVs(std::span<const Vec2> uv);
    void SetColors(std::span<const Color> colors);
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    // Replaces this mesh with all parts moved to world space by their matrices, as one
    // sub-mesh. Parts without a mesh are skipped; uvs and colours are kept only when every
    // part has them.
    void CombineMeshes(const std::vector<CombineInstance>& parts);

    [[nodiscard]] const std::vector<Vec3>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<int>& triangles() const { return triangles_; }
    [[nodiscard]] const std::vector<Vec3>& normals() const { return normals_; }
    [[nodiscard]] const std::vector<Vec2>& uv() const { return uv_; }
    [[nodiscard]] const std::vector<Color>& colors() const { return colors_; }
    [[nodiscard]] int vertexCount() const { return static_cast<int>(vertices_.size()); }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    // Grows on every change, so a renderer knows when to upload the mesh again.
    [[nodiscard]] uint32_t version() const { return version_; }
    // Axis-aligned bounds of the vertices; both corners zero when empty.
    void GetBounds(Vec3& min, Vec3& max) const;

  private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    uint32_t version_ = 0;
};

}  // namespace ks
