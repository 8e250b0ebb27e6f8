// Meshes: merging keeps world positions, bad indices are refused, warm rebuilds reuse storage,
// and every procedural shape faces outwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Shapes.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Checks mesh building on plain data: merging transformed parts, refusing bad input, reusing
// storage, and the facing of generated shapes. One winding rule runs through it: for a triangle a,
// b, c, the cross product of b - a and c - a points out of the visible side. The recalculated
// normals and the shape checks both depend on that order, so swapping two indices turns a face
// around.
TEST(Mesh, CombineMovesEveryPartToWorldSpaceAsOneSubMesh) {
    auto a = Shapes::Quad();
    auto b = Shapes::Box(Vec3(2));
    const Mat4 ma = glm::translate(Mat4(1), Vec3(10, 0, 0));
    // The matrices apply from right to left: scale, then turn, then move. The point (1, 1, 1)
    // becomes (2, 2, 2), then (2, 2, -2) after the yaw, then (2, 7, -2).
    const Mat4 mb = glm::translate(Mat4(1), Vec3(0, 5, 0)) *
                    glm::mat4_cast(math::FromEuler({0, 90, 0})) * glm::scale(Mat4(1), Vec3(2));
    Mesh merged("merged");
    // The null entry in the middle adds no vertices or triangles and does not stop the parts after
    // it from being merged.
    merged.CombineMeshes({{a.get(), ma}, {nullptr, Mat4(1)}, {b.get(), mb}});

    ASSERT_EQ(merged.vertexCount(), a->vertexCount() + b->vertexCount());
    ASSERT_EQ(merged.triangleCount(), a->triangleCount() + b->triangleCount());
    for (int i = 0; i < a->vertexCount(); ++i) {
        const Vec3 want = Vec3(ma * glm::vec4(a->vertices()[static_cast<size_t>(i)], 1));
        EXPECT_NEAR(glm::length(merged.vertices()[static_cast<size_t>(i)] - want), 0, 1e-5);
    }
    // Parts are laid out in the order given, so the box's vertices begin right after the quad's.
    const auto base = static_cast<size_t>(a->vertexCount());
    for (size_t i = 0; i < b->vertices().size(); ++i) {
        const Vec3 want = Vec3(mb * glm::vec4(b->vertices()[i], 1));
        EXPECT_NEAR(glm::length(merged.vertices()[base + i] - want), 0, 1e-5);
    }
    // The second part's triangles point at its own vertices, shifted past the first part's.
    const auto firstTri = static_cast<size_t>(a->triangles().size());
    EXPECT_EQ(merged.triangles()[firstTri], b->triangles()[0] + a->vertexCount());
    // Normals turn with the part: the box's +x face now faces -z after a 90 degree yaw.
    EXPECT_NEAR(glm::length(merged.normals()[base] - Vec3(0, 0, -1)), 0, 1e-5);
}

TEST(Mesh, BadTrianglesAndMismatchedArraysAreRefused) {
    test::TestWorld tw;
    Mesh m("m");
    const std::vector<Vec3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.SetVertices(v);
    // Three vertices allow indices 0 to 2. One index out of range clears the whole list, not just
    // its triangle.
    m.SetTriangles(std::vector<int>{0, 1, 3});
    EXPECT_EQ(m.triangleCount(), 0);
    EXPECT_TRUE(test::TestWorld::Logged(
        "Mesh 'm': triangle index 3 outside 3 vertices; triangles cleared"));
    // Two indices do not make a whole triangle, so the count stays at zero.
    m.SetTriangles(std::vector<int>{0, 1});
    EXPECT_EQ(m.triangleCount(), 0);
    // One normal for three vertices does not match, so the mesh keeps none.
    m.SetNormals(std::vector<Vec3>{{0, 0, 1}});
    EXPECT_TRUE(m.normals().empty());
    m.SetTriangles(std::vector<int>{0, 1, 2});
    // The edges are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1).
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vec3(0, 0, -1));  // clockwise seen from -z faces -z
}

TEST(Mesh, WarmRebuildsReuseTheirStorage) {
    // A cone-like fan rebuilt every frame: once the arrays have grown, they stay put.
    std::vector<Vec3> v(33);
    std::vector<int> t;
    // Every triangle starts at vertex 0. The last one is 0, 31, 32, which uses the final vertex of
    // the 33 and makes 31 triangles.
    for (int i = 1; i < 32; ++i) t.insert(t.end(), {0, i, i + 1});
    Mesh m;
    Mesh merged;
    auto part = Shapes::Sphere();
    auto rebuild = [&](float s) {
        for (size_t i = 0; i < v.size(); ++i) v[i] = Vec3(s * static_cast<float>(i), 0, s);
        m.Clear();
        m.SetVertices(v);
        m.SetTriangles(t);
        m.RecalculateNormals();
        // Merging comes last because it reads the fan that was just refilled.
        merged.CombineMeshes({{part.get(), Mat4(1)}, {&m, Mat4(1)}});
    };
    // The first pass grows the arrays, so the addresses are taken only after it. Later passes use
    // the same counts, and a changed address would mean a new allocation.
    rebuild(1);
    const Vec3* vData = m.vertices().data();
    const int* tData = m.triangles().data();
    const Vec3* nData = m.normals().data();
    const Vec3* mergedData = merged.vertices().data();
    for (int frame = 0; frame < 5; ++frame) rebuild(1.0f + static_cast<float>(frame));
    EXPECT_EQ(m.vertices().data(), vData);
    EXPECT_EQ(m.triangles().data(), tData);
    EXPECT_EQ(m.normals().data(), nData);
    EXPECT_EQ(merged.vertices().data(), mergedData);
}

// One shape and its idea of outside: outward takes the centre of a face and returns a vector
// pointing away from the shape there. Only the sign of a dot product is used, so the vector needs
// no unit length.
struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    std::function<Vec3(Vec3)> outward;
};

class ShapesFaceOutwards : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapesFaceOutwards, TrianglesAndNormalsAgreeWithTheOutside) {
    auto mesh = GetParam().make();
    ASSERT_GT(mesh->triangleCount(), 0);
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
    const auto& v = mesh->vertices();
    const auto& tri = mesh->triangles();
    int faces = 0;
    for (size_t t = 0; t < tri.size(); t += 3) {
        const Vec3 a = v[static_cast<size_t>(tri[t])], b = v[static_cast<size_t>(tri[t + 1])],
                   c = v[static_cast<size_t>(tri[t + 2])];
        const Vec3 face = glm::cross(b - a, c - a);
        // The cross product's length is twice the triangle's area. Where corners meet at a pole it
        // is almost zero and has no usable direction.
        if (glm::length(face) < 1e-6f) continue;  // pole slivers
        ++faces;
        EXPECT_GT(glm::dot(face, GetParam().outward((a + b + c) / 3.0f)), 0) << "triangle " << t;
        // A smooth normal may lean away from its face, so it only has to lie on the same side.
        EXPECT_GT(glm::dot(face, mesh->normals()[static_cast<size_t>(tri[t])]), 0);
    }
    // Without this the test would pass if every triangle had been skipped as a sliver.
    EXPECT_GT(faces, 0);
}

// Works for a convex shape around the origin, where the centre of a face, taken as a vector,
// already points outwards. The flat shapes need a fixed direction instead.
Vec3 Out(Vec3 c) {
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Library, ShapesFaceOutwards,
    ::testing::Values(ShapeCase{"box",
                                [] {
                                    return Shapes::Box({1, 2, 3});
                                },
                                Out},
                      ShapeCase{"sphere", [] { return Shapes::Sphere(1, 8, 6); }, Out},
                      ShapeCase{"capsule", [] { return Shapes::Capsule(0.5f, 2, 8, 6); }, Out},
                      ShapeCase{"cylinder", [] { return Shapes::Cylinder(0.5f, 2, 8); }, Out},
                      ShapeCase{"plane",
                                [] {
                                    return Shapes::Plane({4, 4}, 3);
                                },
                                [](Vec3) { return Vec3(0, 1, 0); }},
                      ShapeCase{"quad", [] { return Shapes::Quad(); },
                                [](Vec3) { return Vec3(0, 0, -1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, CapsuleSpansItsHeight) {
    auto m = Shapes::Capsule(0.5f, 2);
    Vec3 lo, hi;
    m->GetBounds(lo, hi);
    // The height includes the round ends: height 2 spans -1 to 1, and with radius 0.5 the straight
    // part is 1 long.
    EXPECT_NEAR(lo.y, -1, 1e-5);
    EXPECT_NEAR(hi.y, 1, 1e-5);
    EXPECT_NEAR(hi.x, 0.5f, 1e-2);
}

}  // namespace
}  // namespace ks
