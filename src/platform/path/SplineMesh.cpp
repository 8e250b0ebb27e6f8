// SplineMesh: one pair of vertices per table entry of the path inside the clip, plus exact
// pairs at both clip ends, so a growing trace ends precisely under the needle.
#include "platform/path/SplineMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(SplineMesh) {
    t.Field("spline", &SplineMesh::spline);
    t.Field("width", &SplineMesh::width);
    t.Field("normal", &SplineMesh::normal);
    t.Property("clipFrom", &SplineMesh::clipFrom, &SplineMesh::SetClipFrom);
    t.Property("clipTo", &SplineMesh::clipTo, &SplineMesh::SetClipTo);
    t.Property("rebuildCount", &SplineMesh::rebuildCount);
    t.Method("SetClipRange", &SplineMesh::SetClipRange);
    t.Method("Refresh", &SplineMesh::Refresh);
    t.Method("Rebuild", &SplineMesh::Rebuild);
}

namespace {

double ClampFraction(double f) {
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

}  // namespace

SplineMesh::SplineMesh(const SplineMesh& other)
    : Component(other),
      spline(other.spline),
      width(other.width),
      normal(other.normal),
      clipFrom_(other.clipFrom_),
      clipTo_(other.clipTo_) {}

void SplineMesh::SetClipRange(double from, double to) {
    clipFrom_ = from;
    clipTo_ = to;
}

SplinePath* SplineMesh::ResolvePath() const {
    if (SplinePath* p = spline.get()) return p;
    return GetComponent<SplinePath>();
}

Mesh* SplineMesh::mesh() const {
    const auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh() : nullptr;
}

Mesh* SplineMesh::EnsureOwnMesh() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) {
        if (!warnedNoFilter_)
            Log::Warning("SplineMesh on '" + gameObject().name() + "': no MeshFilter to draw into");
        warnedNoFilter_ = true;
        return nullptr;
    }
    // A copied object shares its original's mesh; drawing into it would redraw the original.
    if (!filter->sharedMesh || filter->sharedMesh != own_.lock()) {
        auto made = std::make_shared<Mesh>(gameObject().name() + " (Path)");
        filter->sharedMesh = made;
        own_ = made;
        warmRings_ = 0;
        drawn_ = false;
    }
    return filter->sharedMesh.get();
}

void SplineMesh::OnEnable() {
    Refresh();
}

void SplineMesh::LateUpdate() {
    Refresh();
}

void SplineMesh::Refresh() {
    Mesh* m = EnsureOwnMesh();
    if (!m) return;
    const SplinePath* path = ResolvePath();
    const double from = ClampFraction(clipFrom_);
    const double to = ClampFraction(clipTo_);
    const uint32_t revision = path ? path->revision() : 0;
    const Mat4 matrix = transform().localToWorldMatrix();
    const bool same = drawn_ && from == drawnFrom_ && to == drawnTo_ && path == drawnPath_ &&
                      revision == drawnRevision_ && matrix == drawnMatrix_ &&
                      width == drawnWidth_ && normal == drawnNormal_;
    if (!same) Rebuild();
}

void SplineMesh::Rebuild() {
    Mesh* m = EnsureOwnMesh();
    if (!m) return;
    const SplinePath* path = ResolvePath();
    const double to = ClampFraction(clipTo_);
    const double from = std::min(ClampFraction(clipFrom_), to);
    ++rebuildCount_;
    // Another path, table, pose or ribbon than the last drawing's: all of it is drawn again.
    const uint32_t revision = path ? path->revision() : 0;
    const Mat4 matrix = transform().localToWorldMatrix();
    if (!drawn_ || path != drawnPath_ || revision != drawnRevision_ || matrix != drawnMatrix_ ||
        width != drawnWidth_ || normal != drawnNormal_)
        tail_.valid = false;
    drawn_ = true;
    drawnFrom_ = ClampFraction(clipFrom_);
    drawnTo_ = to;
    drawnPath_ = path;
    drawnRevision_ = revision;
    drawnMatrix_ = matrix;
    drawnWidth_ = width;
    drawnNormal_ = normal;

    if (!path || !path->isValid() || to - from <= 0) {
        if (!path && !warnedNoPath_)
            Log::Warning("SplineMesh on '" + gameObject().name() + "': no path to draw along");
        if (!path) warnedNoPath_ = true;
        tail_.valid = false;
        vertices_.clear();
        normals_.clear();
        uvs_.clear();
        triangles_.clear();
        m->Clear();
        return;
    }

    // The path's pose is read once here; every entry below comes from the same table.
    const SplinePath::SampleTable table = path->Samples();
    const int samples = table.count;
    const auto maxRings = static_cast<size_t>(samples) + 2;
    if (maxRings > warmRings_) {
        WarmStorage(*m, maxRings);
        tail_.valid = false;
    }

    const Mat4 toLocal = transform().worldToLocalMatrix();
    Vec3 worldNormal = path->transform().TransformDirection(normal);
    if (glm::length(worldNormal) < 1e-6f) worldNormal = path->transform().up();
    worldNormal = glm::normalize(worldNormal);
    const Vec3 localNormal = math::Normalized(glm::inverse(transform().rotation()) * worldNormal);

    // Table entries rise in percent, so the ones inside the clip are one run of them. A trace
    // that only grew since the last drawing keeps its rings, drops its end ring and adds the
    // new entries' rings and a new end: the same arrays, ring for ring, as drawing it all again.
    int kept = 0;
    if (tail_.valid && tail_.from == from && to >= tail_.to && tail_.mesh == m &&
        vertices_.size() >= 4) {
        vertices_.resize(vertices_.size() - 2);
        normals_.resize(normals_.size() - 2);
        uvs_.resize(uvs_.size() - 2);
        triangles_.resize(triangles_.size() - 6);
        lastSide_ = tail_.side;
        kept = static_cast<int>(vertices_.size() / 2);
    } else {
        vertices_.clear();
        normals_.clear();
        uvs_.clear();
        triangles_.clear();
        lastSide_ = path->transform().right();
        AddRing(path->Evaluate(from), toLocal, worldNormal, localNormal);
        tail_.next = 0;
        while (tail_.next < samples && !(table.At(tail_.next).percent > from)) ++tail_.next;
    }
    for (; tail_.next < samples; ++tail_.next) {
        const SplineSample s = table.At(tail_.next);
        if (!(s.percent < to)) break;
        AddRing(s, toLocal, worldNormal, localNormal);
    }
    tail_.side = lastSide_;
    AddRing(path->Evaluate(to), toLocal, worldNormal, localNormal);
    tail_.valid = true;
    tail_.from = from;
    tail_.to = to;
    tail_.mesh = m;

    const int rings = static_cast<int>(vertices_.size() / 2);
    for (int r = std::max(kept - 1, 0); r + 1 < rings; ++r) {
        const int l0 = 2 * r, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Clockwise seen from the normal's side, as the engine winds front faces.
        triangles_.insert(triangles_.end(), {l0, l1, r0, r0, l1, r1});
    }
    Upload(*m);
}

void SplineMesh::AddRing(const SplineSample& s, const Mat4& toLocal, const Vec3& worldNormal,
                         const Vec3& localNormal) {
    // Right-hand side of travel in the left-handed engine: normal x direction.
    Vec3 side = glm::cross(worldNormal, s.direction);
    const float len = glm::length(side);
    // Running along the normal leaves no side to speak of; keep the last one.
    side = len > 1e-6f ? side / len : lastSide_;
    lastSide_ = side;
    const Vec3 half = side * (width * 0.5f);
    vertices_.push_back(Vec3(toLocal * glm::vec4(s.position - half, 1.0f)));
    vertices_.push_back(Vec3(toLocal * glm::vec4(s.position + half, 1.0f)));
    normals_.push_back(localNormal);
    normals_.push_back(localNormal);
    // v is the fraction of the whole path, so dashes stay put while the clip grows; the
    // renderer applies the material's texture scale (the guide's repeat count) on top.
    const auto v = static_cast<float>(s.percent);
    uvs_.emplace_back(0.0f, v);
    uvs_.emplace_back(1.0f, v);
}

void SplineMesh::WarmStorage(Mesh& mesh, size_t rings) {
    // Grow every array to the longest ribbon the path allows, once, so a trace that grows a
    // little every frame never reallocates on the way.
    vertices_.assign(rings * 2, Vec3(0));
    normals_.assign(rings * 2, Vec3(0, 1, 0));
    uvs_.assign(rings * 2, Vec2(0));
    triangles_.assign((rings - 1) * 6, 0);
    mesh.Clear();
    Upload(mesh);
    mesh.Clear();
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    triangles_.clear();
    warmRings_ = rings;
}

void SplineMesh::Upload(Mesh& mesh) {
    mesh.SetVertices(vertices_);
    mesh.SetTriangles(triangles_);
    mesh.SetNormals(normals_);
    mesh.SetUVs(uvs_);
}

}  // namespace ks
