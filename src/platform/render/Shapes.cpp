/*
 * Builds each shape in a Builder: vertices with normals and uvs first, then triangles in any
 * order, which FixWinding turns to face outwards before Make copies everything into a Mesh. Round
 * shapes go through Lathe, which sweeps rows of heights and radii around y. Each finished mesh is
 * remembered in RecipeBook with its shape name and arguments, counts already raised to their
 * minimum, so those names and keys matter to saved scenes.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/assets/RecipeBook.h"

namespace ks {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Add grows the three vertex arrays together, so one index addresses a position, its normal and
// its uv.
struct Builder {
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<int> tri;

    int Add(Vec3 p, Vec3 normal, Vec2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    // Splits along the a-c diagonal, so the corners must follow the outline; either direction will
    // do, since FixWinding settles it.
    void Quad(int a, int b, int c, int d) { tri.insert(tri.end(), {a, b, c, a, c, d}); }

    // Winds every triangle clockwise as seen from the side `outward` names, whatever order it
    // was written in: the engine's front faces are clockwise (left-handed).
    void FixWinding(const std::function<Vec3(Vec3 centroid)>& outward) {
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            const Vec3 a = v[static_cast<size_t>(tri[t])];
            const Vec3 b = v[static_cast<size_t>(tri[t + 1])];
            const Vec3 c = v[static_cast<size_t>(tri[t + 2])];
            const Vec3 face = glm::cross(b - a, c - a);
            // A negative dot product means the triangle faces inwards, and swapping two corners
            // reverses it. Triangles without area give zero and stay as they are.
            if (glm::dot(face, outward((a + b + c) / 3.0f)) < 0) std::swap(tri[t + 1], tri[t + 2]);
        }
    }

    std::shared_ptr<Mesh> Make(const char* name) const {
        auto mesh = std::make_shared<Mesh>(name);
        // Vertices go first: Mesh checks triangles, normals and uvs against their count.
        mesh->SetVertices(v);
        mesh->SetTriangles(tri);
        mesh->SetNormals(n);
        mesh->SetUVs(uv);
        return mesh;
    }
};

// The centroid itself serves as the outward direction, which holds for convex shapes around the
// origin such as the box, sphere, capsule and cylinder.
Vec3 FromOrigin(Vec3 centroid) {
    return centroid;
}

// Rows of a lathe around y: each row is a ring of `segments` + 1 vertices (the seam repeats
// for the uvs), and neighbouring rows are joined by quads.
void Lathe(Builder& b, int segments, const std::vector<float>& heights,
           const std::vector<float>& radii, const std::vector<Vec3>& axisPoints) {
    // The three lists need one entry per row, and at least two rows, because v divides by rows -
    // 1.
    const int rows = static_cast<int>(heights.size());
    const int first = static_cast<int>(b.v.size());
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s <= segments; ++s) {
            // The last step is a full turn, back at the first position but with u = 1 instead of
            // 0, so a texture does not run backwards across the seam.
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const auto ri = static_cast<size_t>(r);
            const Vec3 p{radii[ri] * std::sin(phi), heights[ri], radii[ri] * std::cos(phi)};
            // The normal points away from the row's axis point, so the caller chooses the shading:
            // a ball's centre gives round normals, a point at the row's own height gives level
            // ones.
            const Vec3 d = p - axisPoints[ri];
            const float len = glm::length(d);
            b.Add(p, len > 0 ? d / len : Vec3(0, heights[ri] >= 0 ? 1.0f : -1.0f, 0),
                  {static_cast<float>(s) / static_cast<float>(segments),
                   1 - static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 16 segments a row holds 17 vertices, so row 1, segment 2 starts at first + 19.
            const int a = first + r * stride + s;
            b.Quad(a, a + stride, a + stride + 1, a + 1);
        }
}

void Cap(Builder& b, int segments, float radius, float y, Vec3 normal) {
    // The cap has its own vertices instead of reusing the side's rim, so its flat normal meets the
    // side in a hard edge.
    const int centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
    const int first = static_cast<int>(b.v.size());
    for (int s = 0; s < segments; ++s) {
        const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float x = std::sin(phi), z = std::cos(phi);
        b.Add({radius * x, y, radius * z}, normal, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
    }
    // The uvs here are a flat disc without a seam, so the ring has no repeated vertex and the
    // modulo closes it: with 16 segments the last triangle joins 15 to 0.
    for (int s = 0; s < segments; ++s)
        b.tri.insert(b.tri.end(), {centre, first + s, first + (s + 1) % segments});
}

// A shape remembers the recipe that makes it again, so a saved scene names it instead of
// writing its vertices.
std::shared_ptr<Mesh> Named(std::shared_ptr<Mesh> mesh, const char* recipe, Json args) {
    RecipeBook::Remember(mesh, recipe, std::move(args));
    return mesh;
}

Json Vec3Json(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

}  // namespace

std::shared_ptr<Mesh> Shapes::Box(Vec3 size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    // Each face adds four vertices of its own, 24 in all, so the normals stay flat and the edges
    // hard.
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], w = f[2];
        // The sum is a corner of a cube from -1 to 1, scaled per axis by the half size: for size
        // (2, 4, 6) the first corner is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
        const int a = b.Add((n - u - w) * h, n, {0, 0});
        const int c = b.Add((n + u - w) * h, n, {1, 0});
        const int d = b.Add((n + u + w) * h, n, {1, 1});
        const int e = b.Add((n - u + w) * h, n, {0, 1});
        b.Quad(a, c, d, e);
    }
    b.FixWinding(FromOrigin);
    return Named(b.Make("Box"), "Box", {{"size", Vec3Json(size)}});
}

std::shared_ptr<Mesh> Shapes::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<float> heights, radii;
    std::vector<Vec3> axis;
    for (int r = 0; r <= rings; ++r) {
        // Runs from the top pole to the bottom one. With radius 0.5 and 12 rings, row 6 is the
        // equator: height about 0, ring radius 0.5.
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        heights.push_back(radius * std::cos(theta));
        radii.push_back(radius * std::sin(theta));
        axis.emplace_back(0);
    }
    Builder b;
    Lathe(b, segments, heights, radii, axis);
    b.FixWinding(FromOrigin);
    return Named(b.Make("Sphere"), "Sphere",
                 {{"radius", radius}, {"segments", segments}, {"rings", rings}});
}

std::shared_ptr<Mesh> Shapes::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    // Integer division gives each cap its share: 8 rings make 4 steps a cap and 10 rows in all,
    // while 7 rings make 3 steps.
    const int half = std::max(rings / 2, 1);
    // Half the length of the straight part, and so the height of the cap centres. Radius 0.5 and
    // height 2 give 0.5, with the poles at 1 and -1. A height below two radii is held at 0, which
    // leaves a sphere.
    const float straight = std::max(height * 0.5f - radius, 0.0f);
    std::vector<float> heights, radii;
    std::vector<Vec3> axis;
    // Top cap from the pole down to the equator, then the bottom cap from its equator down:
    // the two equator rows make the straight part.
    for (int side = 0; side < 2; ++side) {
        const float centre = side == 0 ? straight : -straight;
        for (int i = 0; i <= half; ++i) {
            // The side adds a quarter turn, so the top cap covers 0 to 90 degrees and the bottom
            // cap 90 to 180.
            const float theta =
                kPi * 0.5f *
                (static_cast<float>(side) + static_cast<float>(i) / static_cast<float>(half));
            heights.push_back(centre + radius * std::cos(theta));
            radii.push_back(radius * std::sin(theta));
            // Normals start from the cap's own centre, so both equator rows point level and the
            // straight part shades evenly.
            axis.emplace_back(0, centre, 0);
        }
    }
    Builder b;
    Lathe(b, segments, heights, radii, axis);
    b.FixWinding(FromOrigin);
    return Named(
        b.Make("Capsule"), "Capsule",
        {{"radius", radius}, {"height", height}, {"segments", segments}, {"rings", rings}});
}

std::shared_ptr<Mesh> Shapes::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    // Each axis point lies at its row's height, which makes the side normals exactly horizontal.
    Lathe(b, segments, {h, -h}, {radius, radius}, {Vec3(0, h, 0), Vec3(0, -h, 0)});
    Cap(b, segments, radius, h, {0, 1, 0});
    Cap(b, segments, radius, -h, {0, -1, 0});
    b.FixWinding(FromOrigin);
    return Named(b.Make("Cylinder"), "Cylinder",
                 {{"radius", radius}, {"height", height}, {"segments", segments}});
}

std::shared_ptr<Mesh> Shapes::Plane(Vec2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    const int n = subdivisions;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(n);
            const float w = static_cast<float>(z) / static_cast<float>(n);
            b.Add({(u - 0.5f) * size.x, 0, (w - 0.5f) * size.y}, {0, 1, 0}, {u, w});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Vertices lie in rows of n + 1. With 2 subdivisions the cell at x = 1, z = 1 starts
            // at 4 and has the corners 4, 7, 8, 5.
            const int a = z * (n + 1) + x;
            b.Quad(a, a + n + 1, a + n + 2, a + 1);
        }
    // The plane passes through the origin, so a centroid lies in it and cannot tell front from
    // back; a fixed direction is needed.
    b.FixWinding([](Vec3) { return Vec3(0, 1, 0); });
    return Named(b.Make("Plane"), "Plane",
                 {{"size", Json::array({size.x, size.y})}, {"subdivisions", subdivisions}});
}

std::shared_ptr<Mesh> Shapes::Quad(Vec2 size) {
    Builder b;
    const Vec2 h = size * 0.5f;
    const Vec3 n{0, 0, -1};
    // C++ leaves the evaluation order of these arguments open, so the vertex numbering may vary,
    // but each Add returns its own index and the outline stays right.
    b.Quad(b.Add({-h.x, -h.y, 0}, n, {0, 0}), b.Add({-h.x, h.y, 0}, n, {0, 1}),
           b.Add({h.x, h.y, 0}, n, {1, 1}), b.Add({h.x, -h.y, 0}, n, {1, 0}));
    b.FixWinding([](Vec3) { return Vec3(0, 0, -1); });
    return Named(b.Make("Quad"), "Quad", {{"size", Json::array({size.x, size.y})}});
}

}  // namespace ks
