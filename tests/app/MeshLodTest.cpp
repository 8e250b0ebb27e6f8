// The stand-ins for distant bodies: a reduced capsule keeps its outline with a fraction of the
// vertices and only sound triangles; the cards span exactly the body's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/window/MeshLod.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shapes.h"

namespace {

void Extent(const ks::Mesh& m, ks::Vec3& lo, ks::Vec3& hi) {
    lo = hi = m.vertices().front();
    for (const ks::Vec3& v : m.vertices()) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
}

TEST(MeshLodTest, AReducedBodyKeepsItsOutlineWithFewVerticesAndSoundTriangles) {
    // A long body loses most of its vertices (the grid is coarse across it); a round one less.
    struct Case {
        std::shared_ptr<ks::Mesh> source;
        float share;  // at most this share of the vertices is left
    };
    for (const Case& c : {Case{ks::Shapes::Capsule(0.3f, 1.8f), 0.25f},
                          Case{ks::Shapes::Capsule(0.5f, 2.0f, 24, 12), 0.25f},
                          Case{ks::Shapes::Sphere(0.5f, 16, 12), 0.65f}}) {
        const auto& source = c.source;
        const auto reduced = MeshLod::Reduced(*source, 0.15f);
        ASSERT_NE(reduced, nullptr);
        EXPECT_LE(static_cast<float>(reduced->vertexCount()),
                  c.share * static_cast<float>(source->vertexCount()))
            << source->vertexCount();
        EXPECT_GT(reduced->triangleCount(), 8);
        ks::Vec3 lo, hi, rlo, rhi;
        Extent(*source, lo, hi);
        Extent(*reduced, rlo, rhi);
        for (int k = 0; k < 3; ++k) {
            // Inside the body's bounds, and still covering most of them.
            EXPECT_GE(rlo[k], lo[k] - 1e-5f);
            EXPECT_LE(rhi[k], hi[k] + 1e-5f);
            EXPECT_GE(rhi[k] - rlo[k], 0.75f * (hi[k] - lo[k])) << k;
        }
        const auto& t = reduced->triangles();
        ASSERT_EQ(t.size() % 3, 0u);
        for (size_t i = 0; i < t.size(); i += 3) {
            for (size_t j = 0; j < 3; ++j) {
                ASSERT_GE(t[i + j], 0);
                ASSERT_LT(t[i + j], reduced->vertexCount());
            }
            EXPECT_TRUE(t[i] != t[i + 1] && t[i + 1] != t[i + 2] && t[i] != t[i + 2]) << i;
        }
        ASSERT_EQ(reduced->normals().size(), reduced->vertices().size());
        for (const ks::Vec3& n : reduced->normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
}

TEST(MeshLodTest, CardsSpanTheBodysBoundsAndBoundsHoldEveryVertex) {
    const auto source = ks::Shapes::Capsule(0.3f, 1.8f);
    const auto card = MeshLod::Card(*source);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->vertexCount(), 8);
    EXPECT_EQ(card->triangleCount(), 4);
    ks::Vec3 lo, hi, clo, chi;
    Extent(*source, lo, hi);
    Extent(*card, clo, chi);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(clo[k], lo[k]);
        EXPECT_FLOAT_EQ(chi[k], hi[k]);
    }
    ks::Vec3 centre;
    float radius = 0;
    MeshLod::Bounds(*source, centre, radius);
    for (const ks::Vec3& v : source->vertices()) EXPECT_LE(glm::length(v - centre), radius + 1e-5f);
    EXPECT_EQ(MeshLod::Card(ks::Mesh("empty")), nullptr);
    EXPECT_EQ(MeshLod::Reduced(ks::Mesh("empty"), 0.15f), nullptr);
}

}  // namespace
