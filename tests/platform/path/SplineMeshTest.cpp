// Path meshes: the ribbon covers exactly the clipped stretch, faces its normal, is redrawn only
// when something changed, reuses its storage, and a copy never draws into its original's mesh.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/path/SplineMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/render/MeshFilter.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

float Dist(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

struct Ribbon {
    SplinePath* path;
    SplineMesh* line;
};

// The path on one object, the ribbon on another that sits elsewhere, so vertices must be
// brought into the ribbon's own space.
Ribbon MakeRibbon(test::TestWorld& tw) {
    GameObject* outline = tw.Make("Outline");
    auto* path = outline->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, 0}, {2, 0, 0.5f}, {4, 0, 3}, {3, 0, 6}, {0, 0, 7}});
    GameObject* lineObj = tw.Make("CutLine");
    lineObj->transform().SetPosition(Vec3(1, 2, 3));
    lineObj->transform().SetEulerAngles(Vec3(0, 30, 0));
    lineObj->AddComponent<MeshFilter>();
    auto* line = lineObj->AddComponent<SplineMesh>();
    line->spline = path;
    line->width = 0.2f;
    return {path, line};
}

// Length of the ribbon's centre line, in world space.
double CentreLength(const SplineMesh& line) {
    const Mesh* m = line.mesh();
    const auto& v = m->vertices();
    double total = 0;
    for (size_t i = 2; i + 1 < v.size(); i += 2) {
        const Vec3 a = line.transform().TransformPoint((v[i - 2] + v[i - 1]) * 0.5f);
        const Vec3 b = line.transform().TransformPoint((v[i] + v[i + 1]) * 0.5f);
        total += Dist(a, b);
    }
    return total;
}

struct ClipCase {
    double from, to;
    double drawnFraction;  // of the path's length
};

TEST(SplineMesh, RibbonCoversExactlyTheClippedStretch) {
    const std::vector<ClipCase> cases = {
        {0, 0, 0},     {0, 1, 1},  {0, 0.5, 0.5}, {0.25, 0.75, 0.5},
        {0.7, 0.3, 0}, {-1, 2, 1}, {1, 1, 0},     {0.999999, 1, 0.000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        test::TestWorld tw;
        Ribbon r = MakeRibbon(tw);
        r.line->SetClipRange(c.from, c.to);
        r.line->Refresh();
        const Mesh* m = r.line->mesh();
        ASSERT_NE(m, nullptr);
        const double len = r.path->length();
        if (c.drawnFraction == 0) {
            EXPECT_EQ(m->triangleCount(), 0);
            EXPECT_EQ(m->vertexCount(), 0);
            continue;
        }
        EXPECT_NEAR(CentreLength(*r.line), c.drawnFraction * len, len * 0.002 + 1e-5);
        if (c.drawnFraction == 1) {
            // Every table entry becomes a ring: all of the path's triangles.
            EXPECT_EQ(m->triangleCount(), 2 * (r.path->sampleCount() - 1));
        }
        // The ends sit exactly on the path at the clip fractions.
        const auto& v = m->vertices();
        const double from = std::max(c.from, 0.0), to = std::min(c.to, 1.0);
        const Vec3 first = r.line->transform().TransformPoint((v[0] + v[1]) * 0.5f);
        const Vec3 last =
            r.line->transform().TransformPoint((v[v.size() - 2] + v[v.size() - 1]) * 0.5f);
        EXPECT_LT(Dist(first, r.path->EvaluatePosition(from)), 1e-4f);
        EXPECT_LT(Dist(last, r.path->EvaluatePosition(to)), 1e-4f);
        EXPECT_NEAR(m->uv().front().y, from, 1e-6);
        EXPECT_NEAR(m->uv().back().y, to, 1e-6);
    }
}

TEST(SplineMesh, RibbonHasItsWidthAndFacesItsNormal) {
    test::TestWorld tw;
    Ribbon r = MakeRibbon(tw);
    r.line->SetClipRange(0, 1);
    r.line->Refresh();
    const Mesh* m = r.line->mesh();
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    ASSERT_GT(m->triangleCount(), 0);
    for (size_t i = 0; i + 1 < v.size(); i += 2) EXPECT_NEAR(Dist(v[i], v[i + 1]), 0.2f, 1e-4f);
    const Vec3 localUp = glm::inverse(r.line->transform().rotation()) * Vec3(0, 1, 0);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vec3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])],
                   c = v[static_cast<size_t>(t[i + 2])];
        // Front faces are wound clockwise seen from the side they face.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), localUp), 0) << "triangle " << i / 3;
    }
    for (const Vec3& n : m->normals()) EXPECT_LT(Dist(n, localUp), 1e-5f);

    // A path stood on its side lays the ribbon across its own up axis.
    r.path->transform().SetEulerAngles(Vec3(0, 0, 90));
    r.line->Refresh();
    const Vec3 pathUp = r.path->transform().up();
    const Vec3 localPathUp = glm::inverse(r.line->transform().rotation()) * pathUp;
    for (const Vec3& n : r.line->mesh()->normals()) EXPECT_LT(Dist(n, localPathUp), 1e-5f);
}

TEST(SplineMesh, RedrawsOnlyOnChangeAndReusesItsStorage) {
    test::TestWorld tw;
    Ribbon r = MakeRibbon(tw);
    r.line->SetClipRange(0, 0.1);
    tw.Frames(2);
    const int drawn = r.line->rebuildCount();
    ASSERT_GT(drawn, 0);
    tw.Frames(5);
    EXPECT_EQ(r.line->rebuildCount(), drawn);
    r.line->SetClipRange(0, 0.1);  // the same range
    tw.Frame();
    EXPECT_EQ(r.line->rebuildCount(), drawn);

    // A trace growing every frame redraws every frame and never reallocates.
    const Mesh* m = r.line->mesh();
    const Vec3* vData = m->vertices().data();
    const int* tData = m->triangles().data();
    const Vec2* uvData = m->uv().data();
    int lastTriangles = m->triangleCount();
    for (int i = 1; i <= 9; ++i) {
        r.line->SetClipTo(0.1 + 0.1 * i);
        tw.Frame();
        EXPECT_EQ(r.line->rebuildCount(), drawn + i);
        EXPECT_GT(m->triangleCount(), lastTriangles);
        lastTriangles = m->triangleCount();
        EXPECT_EQ(m->vertices().data(), vData);
        EXPECT_EQ(m->triangles().data(), tData);
        EXPECT_EQ(m->uv().data(), uvData);
    }

    // Moving the path, moving the ribbon or changing its width redraws it once each.
    const int before = r.line->rebuildCount();
    r.path->transform().SetPosition(Vec3(0, 0, 1));
    tw.Frames(2);
    r.line->transform().SetPosition(Vec3(0, 5, 0));
    tw.Frames(2);
    r.line->width = 0.5f;
    tw.Frames(2);
    EXPECT_EQ(r.line->rebuildCount(), before + 3);
}

TEST(SplineMesh, CopyDrawsIntoItsOwnMesh) {
    test::TestWorld tw;
    Ribbon r = MakeRibbon(tw);
    r.line->SetClipRange(0, 1);
    r.line->Refresh();
    const int full = r.line->mesh()->triangleCount();
    GameObject* copy = tw->Instantiate(r.line->gameObject());
    auto* copied = copy->GetComponent<SplineMesh>();
    copied->SetClipRange(0, 0);
    copied->Refresh();
    EXPECT_NE(copied->mesh(), r.line->mesh());
    EXPECT_EQ(copied->mesh()->triangleCount(), 0);
    EXPECT_EQ(r.line->mesh()->triangleCount(), full);
}

TEST(SplineMesh, MissingPiecesDrawNothingAndWarn) {
    test::TestWorld tw;
    // A path with a single point: an empty mesh.
    GameObject* a = tw.Make("Dot");
    a->AddComponent<SplinePath>()->SetPoints({{1, 0, 0}});
    a->AddComponent<MeshFilter>();
    auto* dot = a->AddComponent<SplineMesh>();  // finds the path on its own object
    tw.Frames(2);
    ASSERT_NE(dot->mesh(), nullptr);
    EXPECT_EQ(dot->mesh()->vertexCount(), 0);

    GameObject* b = tw.Make("Lonely");
    b->AddComponent<MeshFilter>();
    b->AddComponent<SplineMesh>();
    tw.Frames(2);
    EXPECT_TRUE(test::TestWorld::Logged("SplineMesh on 'Lonely': no path to draw along"));

    GameObject* c = tw.Make("Bare");
    c->AddComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 1}});
    c->AddComponent<SplineMesh>();
    tw.Frames(2);
    EXPECT_TRUE(test::TestWorld::Logged("SplineMesh on 'Bare': no MeshFilter to draw into"));
}

// A trace that grows adds to what it drew; whatever the clips it goes through (growing by
// bits, standing still, jumping back, its start moving, its object moved), every drawing is
// exactly, array for array, the one a ribbon drawn afresh with the same clip would make.
TEST(SplineMesh, AGrowingTraceDrawsExactlyWhatAFreshDrawingWould) {
    test::TestWorld tw;
    Ribbon grown = MakeRibbon(tw);
    grown.line->SetClipRange(0, 0);
    grown.line->Refresh();
    struct Step {
        double from, to;
        bool moveObject;
    };
    std::vector<Step> steps;
    for (int i = 1; i <= 40; ++i) steps.push_back({0, i * 0.013, false});
    steps.push_back({0, 0.52, false});  // no growth: the same clip again
    steps.push_back({0, 0.3, false});   // back: drawn afresh
    for (int i = 1; i <= 20; ++i) steps.push_back({0, 0.3 + i * 0.021, false});
    steps.push_back({0.1, 0.8, false});  // the start moves
    steps.push_back({0.1, 0.9, false});
    steps.push_back({0.1, 0.95, true});  // the ribbon's object moves
    steps.push_back({0.1, 1.0, false});
    steps.push_back({0.1, 1.0, false});
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step& st = steps[k];
        if (st.moveObject) grown.line->transform().SetPosition(Vec3(1, 2.5f, 3));
        grown.line->SetClipRange(st.from, st.to);
        grown.line->Rebuild();
        test::TestWorld fresh;
        Ribbon once = MakeRibbon(fresh);
        once.line->transform().SetPosition(grown.line->transform().position());
        once.line->SetClipRange(st.from, st.to);
        once.line->Rebuild();
        const Mesh* a = grown.line->mesh();
        const Mesh* b = once.line->mesh();
        ASSERT_TRUE(a && b);
        ASSERT_GT(a->vertexCount(), 0) << k;
        ASSERT_EQ(a->vertices(), b->vertices()) << "step " << k;
        ASSERT_EQ(a->normals(), b->normals()) << "step " << k;
        ASSERT_EQ(a->uv(), b->uv()) << "step " << k;
        ASSERT_EQ(a->triangles(), b->triangles()) << "step " << k;
    }
}

}  // namespace
}  // namespace ks
