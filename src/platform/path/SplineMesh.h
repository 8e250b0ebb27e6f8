// SplineMesh: a flat ribbon laid along a SplinePath between two fractions of its length, drawn
// into the MeshFilter of its own object (a guide outline, a cut trace growing behind a needle).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/path/SplinePath.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace ks {

class SplineMesh : public Component {
    KS_COMPONENT(SplineMesh, Component)

  public:
    SplineMesh() = default;
    SplineMesh(const SplineMesh& other);  // a copy draws into a mesh of its own

    Ref<SplinePath> spline;  // null: the path on this object
    float width = 0.1f;      // world units across the ribbon
    // The ribbon's face normal in the path object's local axes; the ribbon lies across it.
    Vec3 normal{0, 1, 0};

    // The drawn stretch, as fractions of the path length in double precision, each clamped to
    // 0..1: 0 to 0 draws nothing, 0 to 1 draws all, and a start past the end draws nothing.
    [[nodiscard]] double clipFrom() const { return clipFrom_; }
    void SetClipFrom(double from) { clipFrom_ = from; }
    [[nodiscard]] double clipTo() const { return clipTo_; }
    void SetClipTo(double to) { clipTo_ = to; }
    void SetClipRange(double from, double to);

    // Redraws now if the clip, the path, this object's pose or the ribbon settings changed
    // since the last drawing; LateUpdate does the same each frame.
    void Refresh();
    // Redraws now unconditionally.
    void Rebuild();
    [[nodiscard]] Mesh* mesh() const;
    [[nodiscard]] int rebuildCount() const { return rebuildCount_; }

    void OnEnable() override;
    void LateUpdate() override;

  private:
    [[nodiscard]] SplinePath* ResolvePath() const;
    Mesh* EnsureOwnMesh();
    void AddRing(const SplineSample& s, const Mat4& toLocal, const Vec3& worldNormal,
                 const Vec3& localNormal);
    void WarmStorage(Mesh& mesh, size_t rings);
    void Upload(Mesh& mesh);

    double clipFrom_ = 0;
    double clipTo_ = 1;

    // What the mesh was last drawn from.
    bool drawn_ = false;
    double drawnFrom_ = 0;
    double drawnTo_ = 0;
    const SplinePath* drawnPath_ = nullptr;
    uint32_t drawnRevision_ = 0;
    Mat4 drawnMatrix_{1.0f};
    float drawnWidth_ = 0;
    Vec3 drawnNormal_{0};
    int rebuildCount_ = 0;
    bool warnedNoFilter_ = false;
    bool warnedNoPath_ = false;

    // Where the last drawing ended, so that a clip that only grew adds to it.
    struct Tail {
        bool valid = false;
        double from = 0;
        double to = 0;
        const Mesh* mesh = nullptr;
        int next = 0;        // the first table entry past the drawn ones
        Vec3 side{1, 0, 0};  // the ribbon's side after the last entry's ring
    };
    Tail tail_;
    std::weak_ptr<Mesh> own_;
    size_t warmRings_ = 0;  // ring count the mesh's arrays have room for
    Vec3 lastSide_{1, 0, 0};
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<int> triangles_;
};

}  // namespace ks
