// Paths: percent is a fraction of distance on open and closed paths, the path moves with its
// object, the table is rebuilt only when something changed, and bad points give a safe path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/path/SplinePath.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Checks SplinePath by giving it control points inside a fresh TestWorld and comparing what it
// returns with distances worked out by hand or measured between samples. Points, the closed flag
// and the object's transform go in. Evaluate(), length() and the distance conversions then read
// the same path back in world space, and revision() tells whether it was recomputed in between.
// Two tests run over tables of cases, where SCOPED_TRACE adds the row's name to any failure.
float Dist(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

struct EvenCase {
    const char* name;
    std::vector<Vec3> points;  // deliberately uneven spacing: a per-segment parameter fails
    bool closed;
    Vec3 position;
    Vec3 euler;
    float scale;
};

// Walks the path in 200 equal percent steps and measures the straight gap between neighbouring
// samples. If percent followed the segments instead of distance, the short first segment of the
// open case would take as many steps as the long ones and its gaps would come out far too small.
TEST(SplinePath, EqualPercentStepsCoverEqualDistances) {
    const std::vector<EvenCase> cases = {
        {"open",
         {{0, 0, 0}, {0.3f, 0, 0.2f}, {4, 0, 1}, {5, 0, 6}, {2, 0, 7}},
         false,
         Vec3(0),
         Vec3(0),
         1},
        {"closed, moved, turned and scaled",
         {{0, 0, 0}, {1, 0, 0.1f}, {6, 0, 0}, {6, 0, 5}, {0.5f, 0, 4}},
         true,
         Vec3(3, 1, -2),
         Vec3(20, 45, 0),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld tw;
        GameObject* o = tw.Make("Outline");
        o->transform().SetPosition(c.position);
        o->transform().SetEulerAngles(c.euler);
        // The scale of 2 has to show in both length() and the sampled positions. If only one of
        // them were in world units, the walked sum would miss the length by a factor of two.
        o->transform().SetLocalScale(Vec3(c.scale));
        auto* path = o->AddComponent<SplinePath>();
        path->SetPoints(c.points);
        path->SetClosed(c.closed);

        const double len = path->length();
        // An assert, because with a zero length the wanted step is 0 too, and a path collapsed to
        // one spot would pass the distance checks.
        ASSERT_GT(len, 0);
        constexpr int kSteps = 200;
        const double want = len / kSteps;
        double walked = 0;
        for (int i = 0; i < kSteps; ++i) {
            const SplineSample a = path->Evaluate(static_cast<double>(i) / kSteps);
            const SplineSample b = path->Evaluate(static_cast<double>(i + 1) / kSteps);
            const double step = Dist(a.position, b.position);
            // The gap is a chord, slightly shorter than the arc it spans where the path bends, so
            // 2% of a step is allowed.
            EXPECT_NEAR(step, want, want * 0.02) << "step " << i;
            EXPECT_NEAR(glm::length(a.direction), 1, 1e-4);
            // The tangent points the way the path goes.
            EXPECT_GT(glm::dot(a.direction, b.position - a.position), 0) << "step " << i;
            walked += step;
        }
        // Errors that stay within 2% on every step could still add up in one direction; the
        // tighter 0.5% on the total catches that.
        EXPECT_NEAR(walked, len, len * 0.005);
        // The path passes through its points, in world space.
        EXPECT_LT(Dist(path->Evaluate(0).position, path->GetPointWorld(0)), 1e-4f);
        // Both cases have five points, so index 4 is the last one. The open path ends there, while
        // the closed one runs on and ends where it began.
        const Vec3 end = c.closed ? path->GetPointWorld(0) : path->GetPointWorld(4);
        EXPECT_LT(Dist(path->Evaluate(1).position, end), 1e-4f);
    }
}

TEST(SplinePath, StraightPathIsExactAndPercentIsClampedOrWrapped) {
    test::TestWorld tw;
    auto* path = tw.Make("Line")->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(path->length(), 10, 1e-9);
    EXPECT_LT(Dist(path->EvaluatePosition(0.25), Vec3(0, 0, 2.5f)), 1e-5f);
    EXPECT_LT(Dist(path->EvaluateDirection(0.25), Vec3(0, 0, 1)), 1e-5f);
    // An open path clamps: 1.5 reads as the end and -1 as the start.
    EXPECT_LT(Dist(path->EvaluatePosition(1.5), Vec3(0, 0, 10)), 1e-5f);
    EXPECT_LT(Dist(path->EvaluatePosition(-1), Vec3(0, 0, 0)), 1e-5f);
    // On a path 10 units long, 4 units are 4 / 10 = 0.4, and the next line converts 0.4 back to 4.
    EXPECT_NEAR(path->DistanceToPercent(4), 0.4, 1e-9);
    EXPECT_NEAR(path->PercentToDistance(0.4), 4, 1e-9);

    path->SetPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    path->SetClosed(true);
    // A closed path drops whole laps: 1.25 reads as 0.25, and -0.25 counts back from the end to
    // 0.75.
    EXPECT_LT(Dist(path->EvaluatePosition(1.25), path->EvaluatePosition(0.25)), 1e-4f);
    EXPECT_LT(Dist(path->EvaluatePosition(-0.25), path->EvaluatePosition(0.75)), 1e-4f);
}

TEST(SplinePath, TableIsRebuiltOnlyWhenPointsSettingsOrPoseChange) {
    test::TestWorld tw;
    GameObject* o = tw.Make("Outline");
    auto* path = o->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, 0}, {0, 0, 4}});
    // Taken after SetPoints, so the baseline already includes that change; evaluating and running
    // three idle frames must leave it alone.
    const uint32_t r0 = path->revision();
    (void)path->Evaluate(0.3);
    tw.Frames(3);
    EXPECT_EQ(path->revision(), r0);

    path->AddPoint({0, 0, 6});
    EXPECT_GT(path->revision(), r0);
    // The new point extends the straight line from z = 4 to z = 6, so the length shows that the
    // old table is no longer used.
    EXPECT_NEAR(path->length(), 6, 1e-6);
    EXPECT_EQ(path->pointCount(), 3);

    const uint32_t r1 = path->revision();
    o->transform().SetPosition(Vec3(5, 0, 0));
    // No method of the path was called since the move, so reading revision() must be enough to
    // reveal a changed transform.
    EXPECT_GT(path->revision(), r1);
    EXPECT_LT(Dist(path->EvaluatePosition(0), Vec3(5, 0, 0)), 1e-5f);

    // A child moves with its parent: the path notices its world pose changing.
    GameObject* parent = tw.Make("Holder");
    o->transform().SetParent(&parent->transform(), false);
    const uint32_t r2 = path->revision();
    parent->transform().SetLocalScale(Vec3(3));
    EXPECT_GT(path->revision(), r2);
    // Length is measured in world units: 6 local units times the parent's scale of 3 give 18.
    EXPECT_NEAR(path->length(), 18, 1e-4);

    const uint32_t r3 = path->revision();
    path->SetClosed(false);  // unchanged: nothing to rebuild
    // Writing back the current value must count as no change, as with the closed flag above.
    path->SetSamplesPerSegment(path->samplesPerSegment());
    EXPECT_EQ(path->revision(), r3);
    path->SetSamplesPerSegment(4);
    // Three points on an open path make 2 segments. Each gets 4 samples and the final end adds
    // one: 2 * 4 + 1 = 9.
    EXPECT_EQ(path->sampleCount(), 2 * 4 + 1);
}

// One row of unusable input, with the single spot the path falls back to and a message that must
// be logged.
struct DegenerateCase {
    const char* name;
    std::vector<Vec3> points;
    Vec3 expectAt;  // world position every percent reads
    const char* warning;
};

TEST(SplinePath, DegeneratePointsGiveASafePathAndAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Kept away from zero so that a fallback which ignores the object's position fails. With no
    // usable point the path reads as the object's own position, otherwise as the remaining point
    // moved by it.
    const Vec3 origin(2, 0, 1);
    const std::vector<DegenerateCase> cases = {
        {"no points",
         {},
         origin,
         "SplinePath on 'P': fewer than 2 distinct points; the path has no length"},
        {"one point",
         {{1, 0, 0}},
         origin + Vec3(1, 0, 0),
         "SplinePath on 'P': fewer than 2 distinct points; the path has no length"},
        {"the same point twice",
         {{0, 1, 0}, {0, 1, 0}},
         origin + Vec3(0, 1, 0),
         "SplinePath on 'P': fewer than 2 distinct points; the path has no length"},
        {"NaN leaves one point",
         {{nan, 0, 0}, {0, 0, 3}},
         origin + Vec3(0, 0, 3),
         "SplinePath on 'P': 1 non-finite point(s) ignored"},
        {"infinite points only",
         {{inf, 0, 0}, {0, -inf, 0}},
         origin,
         "SplinePath on 'P': 2 non-finite point(s) ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld tw;
        GameObject* o = tw.Make("P");
        o->transform().SetPosition(origin);
        auto* path = o->AddComponent<SplinePath>();
        path->SetPoints(c.points);
        EXPECT_FALSE(path->isValid());
        EXPECT_EQ(path->length(), 0);
        // The NaN percent is included because it compares false with everything, so a plain range
        // clamp can let it through.
        for (double p : {0.0, 0.5, 1.0, static_cast<double>(nan)}) {
            const SplineSample s = path->Evaluate(p);
            EXPECT_LT(Dist(s.position, c.expectAt), 1e-5f) << "percent " << p;
            // Even without a length the direction stays a unit vector, so a caller can orient by
            // it without meeting zero or NaN.
            EXPECT_NEAR(glm::length(s.direction), 1, 1e-5);
        }
        // Dividing 3 by a length of 0 would give infinity; the conversion has to return 0 instead.
        EXPECT_EQ(path->DistanceToPercent(3), 0);
        EXPECT_TRUE(test::TestWorld::Logged(c.warning));
    }

    // A bad point among good ones is skipped and the rest still make a path.
    test::TestWorld tw;
    auto* path = tw.Make("P")->AddComponent<SplinePath>();
    // Dropping the NaN point leaves z = 0, 2, 2, 5. The repeated point adds no distance, so the
    // length is 2 + 0 + 3 = 5.
    path->SetPoints({{0, 0, 0}, {nan, nan, nan}, {0, 0, 2}, {0, 0, 2}, {0, 0, 5}});
    EXPECT_TRUE(path->isValid());
    EXPECT_NEAR(path->length(), 5, 1e-4);
    const Vec3 mid = path->EvaluatePosition(std::numeric_limits<double>::quiet_NaN());
    EXPECT_LT(Dist(mid, Vec3(0)), 1e-5f);  // a NaN percent reads as the start
}

}  // namespace
}  // namespace ks
