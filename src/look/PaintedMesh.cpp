/*
 * Gathers simple shapes into shared vertex arrays and turns them into a drawable object. The shape
 * methods append through Vertex and Triangle and index just their own corners, so shapes can be
 * added in any order. Build hands the arrays to a mesh, and Attach puts that mesh and a material
 * on a new object; both are const, so what was gathered stays. Scatter stands apart: its result
 * depends on its two numbers alone.
 */
#include "look/PaintedMesh.h"

#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

float Scatter(int index, int salt) {
    // A 32-bit integer hash (lowbias32): neighbouring indices land far apart.
    uint32_t x =
        static_cast<uint32_t>(index) * 0x9E3779B9u + static_cast<uint32_t>(salt) * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result, 16777215 /
    // 16777216, stays below 1. Converting the full 32 bits could round up to 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

// Grows the four arrays in step, so one index fits them all; the returned index is what Triangle
// takes.
int PaintedMesh::Vertex(ks::Vec3 p, ks::Vec3 n, ks::Color c) {
    vertices_.push_back(p);
    normals_.push_back(n);
    colors_.push_back(c);
    uvs_.emplace_back(0, 0);
    return static_cast<int>(vertices_.size()) - 1;
}

void PaintedMesh::Quad(ks::Vec3 a, ks::Vec3 b, ks::Vec3 c, ks::Vec3 d, ks::Vec3 normal,
                       ks::Color color) {
    const int i = Vertex(a, normal, color), j = Vertex(b, normal, color),
              k = Vertex(c, normal, color), l = Vertex(d, normal, color);
    // Both triangles use the diagonal from a to c, so the corners must come in order round the
    // edge.
    Triangle(i, j, k);
    Triangle(i, k, l);
}

void PaintedMesh::Box(ks::Vec3 centre, ks::Vec3 size, ks::Color color, float yawDegrees) {
    const float yaw = yawDegrees * kTwoPi / 360.0f;
    // At a yaw of 90 the box's x axis points to -z and its z axis to +x.
    const ks::Vec3 ax(std::cos(yaw), 0, -std::sin(yaw)), ay(0, 1, 0),
        az(std::sin(yaw), 0, std::cos(yaw));
    const ks::Vec3 hx = ax * (size.x * 0.5f), hy = ay * (size.y * 0.5f), hz = az * (size.z * 0.5f);
    // Each face from its normal, its half depth along it and the two half axes spanning it.
    const struct {
        // In each row u cross v points along n, which is why opposite faces swap their two axes:
        // both then wind the same way seen from outside.
        ks::Vec3 n;
        float half;
        ks::Vec3 u, v;
    } faces[] = {{ax, size.x * 0.5f, hy, hz}, {-ax, size.x * 0.5f, hz, hy},
                 {ay, size.y * 0.5f, hz, hx}, {-ay, size.y * 0.5f, hx, hz},
                 {az, size.z * 0.5f, hx, hy}, {-az, size.z * 0.5f, hy, hx}};
    for (const auto& f : faces) {
        const ks::Vec3 o = centre + f.n * f.half;
        Quad(o - f.u - f.v, o + f.u - f.v, o + f.u + f.v, o - f.u + f.v, f.n, color);
    }
}

void PaintedMesh::Disc(ks::Vec3 centre, ks::Vec2 radii, ks::Color color, int segments) {
    segments = segments < 3 ? 3 : segments;
    const ks::Vec3 up(0, 1, 0);
    const int middle = Vertex(centre, up, color);
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        Vertex(centre + ks::Vec3(std::cos(a) * radii.x, 0, std::sin(a) * radii.y), up, color);
    }
    // The modulus closes the rim: with 12 segments, rim vertex 11 is joined to 0.
    for (int i = 0; i < segments; ++i) Triangle(middle, first + i, first + (i + 1) % segments);
}

void PaintedMesh::Ball(ks::Vec3 centre, ks::Vec3 radii, ks::Color color, int segments) {
    segments = segments < 4 ? 4 : segments;
    const int rings = segments / 2;
    const int first = static_cast<int>(vertices_.size());
    for (int r = 0; r <= rings; ++r) {
        const float polar = kTwoPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
        // One vertex more than there are segments: the last column repeats the first, so the
        // triangles need no wrap. With 8 segments that makes 5 rows of 9, or 45 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
            const ks::Vec3 n(std::sin(polar) * std::cos(a), std::cos(polar),
                             std::sin(polar) * std::sin(a));
            Vertex(centre + n * radii, n, color);
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on one ring, c and d lie under them on the next. The first
            // and last rings shrink to a point, so half the triangles there have no area.
            const int a = first + r * row + s, b = a + 1, c = a + row, d = c + 1;
            Triangle(a, b, d);
            Triangle(a, d, c);
        }
}

void PaintedMesh::Cone(ks::Vec3 base, float radius, float height, ks::Color color, int segments) {
    segments = segments < 3 ? 3 : segments;
    const ks::Vec3 tip = base + ks::Vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const ks::Vec3 p0 = base + ks::Vec3(std::cos(a0), 0, std::sin(a0)) * radius;
        const ks::Vec3 p1 = base + ks::Vec3(std::cos(a1), 0, std::sin(a1)) * radius;
        const float am = (a0 + a1) * 0.5f;
        // Square to the slope: (height, radius) against (-radius, height) sums to 0. One normal
        // per side, taken midway, keeps the sides flat, so the tip is added again for each.
        const ks::Vec3 n =
            glm::normalize(ks::Vec3(std::cos(am) * height, radius, std::sin(am) * height));
        Triangle(Vertex(p0, n, color), Vertex(p1, n, color), Vertex(tip, n, color));
    }
}

std::shared_ptr<ks::Mesh> PaintedMesh::Build(const std::string& name) const {
    auto mesh = std::make_shared<ks::Mesh>(name);
    mesh->SetVertices(vertices_);
    mesh->SetTriangles(triangles_);
    mesh->SetNormals(normals_);
    mesh->SetUVs(uvs_);
    mesh->SetColors(colors_);
    return mesh;
}

ks::GameObject* PaintedMesh::Attach(ks::World& w, const std::string& name, ks::GameObject* parent,
                                    bool emissive) const {
    ks::GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<ks::MeshFilter>()->SetMesh(Build(name));
    // A new material for each call, so setting emissive here leaves other attached meshes alone.
    auto material = std::make_shared<ks::Material>(name, ks::Color::White());
    material->emissive = emissive;
    o->AddComponent<ks::MeshRenderer>()->sharedMaterial = material;
    return o;
}
