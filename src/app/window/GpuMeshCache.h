// GpuMeshCache: the scene's meshes on the GPU. Meshes with the same vertices and triangles
// (every contestant's capsule, every lamp's sphere) share one vertex array, so the renderer
// draws them in one instanced call; a mesh rebuilt at run time (the vision cone) gets a
// vertex array of its own that is refilled in place.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/window/GlApi.h"

namespace ks {
class Mesh;
}

// What one drawn copy of a geometry carries, read by the mesh shader per instance.
struct MeshInstance {
    float model[16];
    float color[4];
    float normal[9];
    // Dash along the mesh's v: (1 for dashed or 0 for solid, repeats, offset, unused).
    float dash[4];
};

struct GpuGeometry {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    int users = 0;
    bool shared = false;
    uint64_t hash = 0;
};

class GpuMeshCache {
  public:
    // The per-instance attributes (3..10 and 12 of the mesh shader) read from `instanceBuffer`.
    explicit GpuMeshCache(GLuint instanceBuffer) : instanceBuffer_(instanceBuffer) {}
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The geometry to draw `mesh` with, uploaded or refreshed when its data changed.
    GpuGeometry* Upload(const std::shared_ptr<ks::Mesh>& mesh, uint64_t frame);
    // Forgets meshes that are gone or unused for more than `idleFrames`.
    void Purge(uint64_t frame, uint64_t idleFrames);
    // Points the bound vertex array's instance attributes at `firstInstance` of the instance
    // buffer (GL 3.3 has no base instance).
    void PointInstances(size_t firstInstance) const;
    // Constant instance attributes (identity, white) for arrays without instance data.
    static void ConstantInstance();

    [[nodiscard]] size_t geometryCount() const { return pool_.size(); }

  private:
    struct Entry {
        std::weak_ptr<ks::Mesh> owner;
        uint32_t version = 0;
        GpuGeometry* geometry = nullptr;
        uint64_t lastUsed = 0;
    };

    void Pack(const ks::Mesh& mesh);
    [[nodiscard]] uint64_t PackedHash() const;
    GpuGeometry* Create(bool shared, uint64_t hash);
    void Fill(GpuGeometry& geometry);
    void Release(GpuGeometry* geometry);

    GLuint instanceBuffer_;
    std::unordered_map<const ks::Mesh*, Entry> entries_;
    std::unordered_map<uint64_t, GpuGeometry*> shared_;
    std::vector<std::unique_ptr<GpuGeometry>> pool_;
    std::vector<float> vertices_;
    std::vector<unsigned> indices_;
    std::vector<const ks::Mesh*> purge_;
};
