// The broken candy and the popped chunk as a player sees them: the pieces follow the disc's
// round rim and the stamped outline, and a chunk the needle cracks out flies up and off its line
// and comes to rest on top of the candy, not inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "CandySceneFixture.h"
#include "content/GameSetup.h"
#include "content/Recipes.h"
#include "content/candy/CandyMeasures.h"
#include "content/candy/CandyPieces.h"
#include "content/candy/CandyShapes.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace candytest {
namespace {

using ks::Vec2;
using ks::Vec3;

float DistanceToOutline(Vec2 p, const std::vector<Vec2>& outline) {
    float best = 1e9f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % outline.size()];
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

float PolygonArea(const std::vector<Vec2>& points) {
    float twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % points.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::abs(twice) / 2;
}

TEST(CandyPieces, TheShapeAndTheRingAroundItSplitAlongTheOutlineAndTheRim) {
    const float radius = kCandyDiscRadius;
    for (const CandyShape& shape : CandyShapes()) {
        SCOPED_TRACE(shape.name);
        CandyPieceCuts cuts;
        cuts.centre = shape.cutCentre;
        cuts.discRadius = radius;
        const std::vector<CandyPiece> pieces = CutCandy(shape.outline, cuts);
        ASSERT_EQ(pieces.size(), static_cast<size_t>(cuts.shapePieces + cuts.ringPieces));
        std::vector<Vec2> outline = shape.outline;
        outline.pop_back();  // the closing point repeats the first
        float shapeArea = 0, discArea = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const CandyPiece& piece = pieces[i];
            const bool ring = i >= static_cast<size_t>(cuts.shapePieces);
            for (size_t k = 0; k < piece.outer.size(); ++k) {
                const Vec2 in = piece.inner[k], out = piece.outer[k];
                if (ring) {
                    EXPECT_NEAR(DistanceToOutline(in, outline), 0, 1e-4f) << "piece " << i;
                    EXPECT_NEAR(glm::length(out), radius, 1e-4f) << "piece " << i;
                } else {
                    EXPECT_NEAR(glm::distance(in, shape.cutCentre), 0, 1e-6f);
                    EXPECT_NEAR(DistanceToOutline(out, outline), 0, 1e-4f) << "piece " << i;
                }
            }
            const float area = std::abs(piece.Area()) / 2;
            EXPECT_GT(area, 0.01f) << "piece " << i;
            (ring ? discArea : shapeArea) += area;
        }
        // Together the shape's pieces are the stamped shape and all of them the whole disc (its
        // rim drawn in short chords).
        EXPECT_NEAR(shapeArea, PolygonArea(outline), 0.01f * PolygonArea(outline));
        discArea += shapeArea;
        EXPECT_NEAR(discArea, std::numbers::pi_v<float> * radius * radius, 0.01f * discArea);
    }
}

TEST(CandyPieces, EachFragmentIsItsPieceStandingWhereThePieceLies) {
    ks::test::TestWorld tw;
    const CandyShape& star = CandyShapes()[2];
    ASSERT_EQ(star.name, "Star");
    // The Star candy as its template file has it.
    RegisterGameRecipes();
    PrepareGameWorld(tw.world());
    std::string error;
    const ks::Template* t =
        tw->Service<ks::AssetRegistry>().LoadNow(CandyCutController::CandyKey(star.name), error);
    ASSERT_NE(t, nullptr) << error;
    ks::GameObject* root = t->Instantiate(tw.world());
    ASSERT_NE(root, nullptr);
    auto* candy = root->GetComponent<Candy>();
    CandyPieceCuts cuts;
    cuts.centre = star.cutCentre;
    cuts.discRadius = kCandyDiscRadius;
    const std::vector<CandyPiece> pieces = CutCandy(star.outline, cuts);
    ASSERT_EQ(candy->breakObjs.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        ks::MeshRenderer* renderer = candy->breakObjs[i].get();
        const ks::Mesh& mesh = *renderer->GetComponent<ks::MeshFilter>()->sharedMesh;
        const ks::Transform& t = renderer->transform();
        // Every corner of the drawn piece lies within a crack's width of a corner of its piece.
        const std::vector<Vec2> boundary = pieces[i].Boundary();
        float farthest = 0;
        for (const Vec3& v : mesh.vertices()) {
            const Vec3 at = t.TransformPoint(v);
            float nearest = 1e9f;
            for (const Vec2& b : boundary)
                nearest = std::min(nearest, glm::distance(Vec2(at.x, at.z), b));
            farthest = std::max(farthest, nearest);
        }
        EXPECT_LT(farthest, 0.035f) << "fragment " << i;
    }
}

TEST_F(CandyScene, ACrackedChunkFliesUpAndOffItsLineAndComesToRestOnTheCandy) {
    for (const char* name : {"Star", "Umbrella"}) {
        SCOPED_TRACE(name);
        CandyStage s;
        s.Load();
        s.ChooseAndWaitForTheCut(name);
        if (HasFatalFailure()) return;
        Needle* n = s.c->needle.get();
        // Two taps a second build the force slowly; the first crack ends the tapping.
        auto& input = s.tw->Service<ks::Input>();
        for (int f = 0; f < 60 * 20 && n->breakNum == 0; ++f) {
            input.SetPointer(f % 30 == 0, {540, 640});
            s.tw.Frame();
        }
        input.SetPointer(false, {540, 640});
        ASSERT_EQ(n->breakNum, 1);
        ks::GameObject* chunk = n->candyCell.get();
        ASSERT_NE(chunk, nullptr);
        ASSERT_NE(chunk->GetComponent<ks::Rigidbody>(), nullptr);
        const Vec3 candy = s.c->candy->core->transform().position();
        const float top = candy.y + 0.06f;  // the disc's top face
        const Vec3 from = chunk->transform().position();
        ASSERT_LE(from.y, top) << "the chunk lay inside the candy";
        float highest = from.y;
        for (int f = 0; f < 120; ++f) {
            s.tw.Frame();
            highest = std::max(highest, chunk->transform().position().y);
        }
        const Vec3 rest = chunk->transform().position();
        EXPECT_GT(highest, top + 0.15f) << "it flew up out of the candy";
        const auto flat = [&](Vec3 p) { return glm::length(Vec2(p.x - candy.x, p.z - candy.z)); };
        EXPECT_GT(flat(rest), flat(from) + 0.15f) << "it landed away from its line";
        // Over the disc it rests on the top face, never sunk into it; past the rim, on the tray.
        if (flat(rest) < kCandyDiscRadius - 0.05f) {
            EXPECT_GT(rest.y, top) << "it sank in";
        }
        EXPECT_GT(rest.y, candy.y);
        EXPECT_LT(rest.y, top + 0.05f) << "it came to rest";
    }
}

}  // namespace
}  // namespace candytest
