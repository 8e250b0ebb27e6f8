// BlobShadows: a soft dark disc on the ground under every contestant's body, all drawn in one
// instanced call after the opaque meshes. Each disc lies at the lowest point of its body's
// bounds and widens with the body's footprint, so a body lying down casts a longer blob.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/window/GlApi.h"
#include "platform/core/Math.h"

namespace ks {
class Mesh;
}

class BlobShadows {
  public:
    BlobShadows() = default;
    ~BlobShadows();
    BlobShadows(const BlobShadows&) = delete;
    BlobShadows& operator=(const BlobShadows&) = delete;

    // Needs a current context; false when the shader does not build (no shadows are drawn).
    bool Create();
    void Clear() { blobs_.clear(); }
    // One body drawn with `model`.
    void Add(const ks::Mesh& mesh, const ks::Mat4& model);
    // One posed person: the blob under its hips, on the ground its feet stand on.
    void AddPerson(const ks::Vec3& hips, float groundY, float radius);
    // Depth-tested against the scene already drawn, blended, not written to depth.
    void Draw(const ks::Mat4& viewProj);
    // Forgets the bounds of meshes not seen since the last call.
    void Purge();

    [[nodiscard]] size_t count() const { return blobs_.size(); }

  private:
    struct Bounds {
        ks::Vec3 centre, half;
        uint32_t version = 0;
        int vertexCount = 0;
        bool seen = false;
    };
    struct Blob {
        float x, y, z, rx, rz;
    };

    std::unordered_map<const ks::Mesh*, Bounds> bounds_;
    std::vector<Blob> blobs_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uViewProj_ = -1;
};
