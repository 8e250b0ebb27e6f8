// CrowdLods: which stand-in the renderer draws for a body mesh, by how large it shows on
// screen, and none for a body outside the view (a crowd behind the camera costs nothing). Every
// body of the same geometry shares its stand-ins, made once from the first of them: full detail up
// close, the reduced mesh further off, the crossed cards when the body is only a few pixels tall.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "app/window/GpuMeshCache.h"
#include "platform/core/Math.h"

namespace ks {
class Mesh;
}

class CrowdLods {
  public:
    // Below these radii on screen (drawable pixels) the reduced mesh, then the cards, stand in.
    static constexpr float kReducedPixels = 24;
    static constexpr float kCardPixels = 6;
    // Meshes with fewer vertices than this are drawn as they are.
    static constexpr int kMinVertices = 64;

    // The view this frame: the eye, how many drawable pixels one unit spans at distance 1, and
    // the view-projection matrix into OpenGL's clip space.
    void SetView(const ks::Vec3& eye, float pixelsPerUnitAtOne, const ks::Mat4& viewProj);
    // The geometry to draw `mesh` with at `model`, given its full geometry `full`; null when the
    // body lies wholly outside the view.
    GpuGeometry* Pick(GpuMeshCache& cache, const std::shared_ptr<ks::Mesh>& mesh, GpuGeometry* full,
                      const ks::Mat4& model, uint64_t frame);

    // How many drawable pixels a sphere of `radius` at `centre` spans on screen; negative when
    // it lies wholly outside the view.
    [[nodiscard]] float Pixels(const ks::Vec3& centre, float radius) const;

  private:
    struct Set {
        uint64_t hash = 0;
        std::shared_ptr<ks::Mesh> reduced;
        std::shared_ptr<ks::Mesh> card;
        ks::Vec3 centre{0};
        float radius = 0;
    };
    std::unordered_map<const GpuGeometry*, Set> sets_;
    ks::Vec3 eye_{0};
    float pixelsAtOne_ = 0;
    glm::vec4 planes_[6] = {};  // the view's sides, normals inwards
};
