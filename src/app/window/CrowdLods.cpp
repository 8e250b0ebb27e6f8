// CrowdLods: the stand-ins made on first sight of a geometry, the choice made per body.
#include "app/window/CrowdLods.h"

#include <algorithm>

#include <glm/gtc/matrix_access.hpp>

#include "app/window/MeshLod.h"
#include "platform/render/Mesh.h"

namespace {
// Grid cell of the reduced mesh: about a seventh of the body's height.
constexpr float kReducedCell = 0.15f;
}  // namespace

void CrowdLods::SetView(const ks::Vec3& eye, float pixelsPerUnitAtOne, const ks::Mat4& viewProj) {
    eye_ = eye;
    pixelsAtOne_ = pixelsPerUnitAtOne;
    // The sides of the clip volume -w <= x, y, z <= w as planes in world space.
    const glm::vec4 row[4] = {glm::row(viewProj, 0), glm::row(viewProj, 1), glm::row(viewProj, 2),
                              glm::row(viewProj, 3)};
    for (int axis = 0; axis < 3; ++axis) {
        planes_[2 * axis] = row[3] + row[axis];
        planes_[2 * axis + 1] = row[3] - row[axis];
    }
    for (glm::vec4& p : planes_) {
        const float len = glm::length(ks::Vec3(p));
        if (len > 0) p /= len;
    }
}

GpuGeometry* CrowdLods::Pick(GpuMeshCache& cache, const std::shared_ptr<ks::Mesh>& mesh,
                             GpuGeometry* full, const ks::Mat4& model, uint64_t frame) {
    // Meshes rebuilt at run time keep their own geometry and are drawn as they are.
    if (!full || !full->shared || mesh->vertexCount() < kMinVertices || !(pixelsAtOne_ > 0))
        return full;
    auto [it, fresh] = sets_.try_emplace(full);
    Set& set = it->second;
    if (fresh || set.hash != full->hash) {
        set.hash = full->hash;
        set.reduced = MeshLod::Reduced(*mesh, kReducedCell);
        set.card = MeshLod::Card(*mesh);
        MeshLod::Bounds(*mesh, set.centre, set.radius);
    }
    const ks::Vec3 centre(model * glm::vec4(set.centre, 1.0f));
    const float scale = std::max({glm::length(ks::Vec3(model[0])), glm::length(ks::Vec3(model[1])),
                                  glm::length(ks::Vec3(model[2]))});
    const float radius = set.radius * scale;
    for (const glm::vec4& p : planes_)
        if (glm::dot(ks::Vec3(p), centre) + p.w < -radius) return nullptr;
    const float distance = glm::length(centre - eye_);
    if (!(distance > 1e-3f)) return full;
    const float pixels = radius * pixelsAtOne_ / distance;
    if (pixels < kCardPixels && set.card) return cache.Upload(set.card, frame);
    if (pixels < kReducedPixels && set.reduced) return cache.Upload(set.reduced, frame);
    return full;
}

float CrowdLods::Pixels(const ks::Vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(ks::Vec3(p), centre) + p.w < -radius) return -1;
    const float distance = glm::length(centre - eye_);
    if (!(distance > 1e-3f) || !(pixelsAtOne_ > 0)) return 1e6f;
    return radius * pixelsAtOne_ / distance;
}
