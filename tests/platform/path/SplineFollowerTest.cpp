// Path followers: speed is distance per second of scaled time, the end of an open path is
// reported once, quiet moves report nothing, and the object faces along the path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/path/SplineFollower.h"
#include "platform/path/SplinePath.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

float Dist(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

struct Rig {
    SplinePath* path;
    SplineFollower* follower;
};

Rig MakeRig(test::TestWorld& tw, std::vector<Vec3> points, bool closed = false) {
    auto* path = tw.Make("Outline")->AddComponent<SplinePath>();
    path->SetPoints(std::move(points));
    path->SetClosed(closed);
    auto* follower = tw.Make("Needle")->AddComponent<SplineFollower>();
    follower->spline = path;
    return {path, follower};
}

struct SpeedCase {
    const char* name;
    std::vector<Vec3> points;
    float speed;
    float timeScale;
    int frames;
};

TEST(SplineFollower, PercentGrowsBySpeedTimesScaledTimeOverLength) {
    const std::vector<Vec3> straight = {{0, 0, 0}, {0, 0, 10}};
    const std::vector<Vec3> curved = {{0, 0, 0}, {3, 0, 1}, {4, 0, 5}, {1, 0, 9}};
    const std::vector<SpeedCase> cases = {
        {"straight, 1 s at 2", straight, 2, 1, 60},
        {"straight, half time scale", straight, 2, 0.5f, 60},
        {"straight, half a second at 5", straight, 5, 1, 30},
        {"curved, 1 s at 3", curved, 3, 1, 60},
        {"straight, frozen time", straight, 4, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld tw;
        Rig rig = MakeRig(tw, c.points);
        rig.follower->followSpeed = c.speed;
        rig.follower->follow = true;
        tw->time().SetTimeScale(c.timeScale);
        // Summed frame by frame, the ground covered is the speed times the time, bends included.
        double walked = 0;
        Vec3 last = rig.path->EvaluatePosition(0);
        for (int i = 0; i < c.frames; ++i) {
            tw.Frame();
            walked += Dist(rig.follower->transform().position(), last);
            last = rig.follower->transform().position();
        }
        const double seconds = c.frames * test::TestWorld::kFrame * c.timeScale;
        const double len = rig.path->length();
        EXPECT_NEAR(rig.follower->percent(), c.speed * seconds / len, 1e-4);
        EXPECT_NEAR(rig.follower->distance(), c.speed * seconds, 1e-3);
        EXPECT_NEAR(walked, c.speed * seconds, 0.01 * c.speed * seconds + 1e-4);
        // The object stands where the path is at that percent.
        const Vec3 at = rig.path->EvaluatePosition(rig.follower->percent());
        EXPECT_LT(Dist(rig.follower->transform().position(), at), 1e-4f);
    }
}

TEST(SplineFollower, EndOfAnOpenPathIsReportedOnceAndQuietMovesReportNothing) {
    test::TestWorld tw;
    Rig rig = MakeRig(tw, {{0, 0, 0}, {0, 0, 10}});
    int ends = 0;
    rig.follower->onEndReached = [&] { ++ends; };
    rig.follower->followSpeed = 20;
    rig.follower->follow = true;
    tw.Frames(20);
    EXPECT_EQ(ends, 0);
    tw.Frames(100);  // well past the end
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rig.follower->percent(), 1);
    EXPECT_TRUE(rig.follower->endReached());
    EXPECT_LT(Dist(rig.follower->transform().position(), Vec3(0, 0, 10)), 1e-5f);

    // Back to the start without events: placed there, nothing reported.
    rig.follower->follow = false;
    rig.follower->SetDistance(0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rig.follower->percent(), 0);
    EXPECT_FALSE(rig.follower->endReached());
    EXPECT_LT(Dist(rig.follower->transform().position(), Vec3(0)), 1e-5f);

    rig.follower->SetPercent(1);  // quiet, even onto the end
    EXPECT_EQ(ends, 1);
    rig.follower->SetPercent(0.5);
    rig.follower->SetPercent(1, true);  // asked to report
    EXPECT_EQ(ends, 2);

    // Following again from the start reaches the end and reports a second time.
    rig.follower->SetDistance(0);
    rig.follower->follow = true;
    tw.Frames(60);
    EXPECT_EQ(ends, 3);
}

TEST(SplineFollower, ClosedPathWrapsWithoutReportingAnEnd) {
    test::TestWorld tw;
    Rig rig = MakeRig(tw, {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    int ends = 0;
    rig.follower->onEndReached = [&] { ++ends; };
    const double len = rig.path->length();
    rig.follower->followSpeed = static_cast<float>(len * 1.25);  // a loop and a quarter a second
    rig.follower->follow = true;
    tw.Frames(60);
    EXPECT_NEAR(rig.follower->percent(), 0.25, 1e-4);
    EXPECT_EQ(ends, 0);
}

TEST(SplineFollower, FacesAlongThePathThenAppliesTheRotationOffset) {
    test::TestWorld tw;
    Rig rig = MakeRig(tw, {{0, 0, 0}, {10, 0, 0}});
    rig.follower->SetPercent(0.5);
    const Transform& t = rig.follower->transform();
    EXPECT_LT(Dist(t.position(), Vec3(5, 0, 0)), 1e-5f);
    EXPECT_LT(Dist(t.forward(), Vec3(1, 0, 0)), 1e-5f);
    EXPECT_LT(Dist(t.up(), Vec3(0, 1, 0)), 1e-5f);

    // A yaw of 90 about the facing frame turns forward to the path's right (-z when heading +x).
    rig.follower->rotationOffset = Vec3(0, 90, 0);
    rig.follower->PlaceOnPath();
    EXPECT_LT(Dist(t.forward(), Vec3(0, 0, -1)), 1e-5f);

    // Without rotation only the position follows.
    rig.follower->applyRotation = false;
    rig.follower->transform().SetEulerAngles(Vec3(0, 0, 30));
    const Quat kept = t.rotation();
    rig.follower->SetPercent(0.2);
    EXPECT_LT(Dist(t.position(), Vec3(2, 0, 0)), 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), kept)), 1, 1e-6);
}

TEST(SplineFollower, FieldsAndOperationsWorkByName) {
    test::TestWorld tw;
    Rig rig = MakeRig(tw, {{0, 0, 0}, {0, 0, 10}});
    const TypeInfo& type = rig.follower->Type();
    auto* self = static_cast<Object*>(rig.follower);
    std::string err;
    const FieldInfo* percent = type.FindField("percent");
    ASSERT_NE(percent, nullptr);
    ASSERT_TRUE(percent->set(self, Json(0.3), {}, err)) << err;
    // A write goes through the setter: the object is placed at once.
    EXPECT_LT(Dist(rig.follower->transform().position(), Vec3(0, 0, 3)), 1e-5f);
    for (const char* name : {"spline", "follow", "followSpeed", "rotationOffset", "applyRotation",
                             "onEndReached", "distance", "endReached"})
        EXPECT_NE(type.FindField(name), nullptr) << name;

    int ends = 0;
    rig.follower->onEndReached = [&] { ++ends; };
    Json result;
    for (const MethodInfo* m : type.FindMethods("SetDistance")) {
        const Json args = m->arity == 1 ? Json::array({10.0}) : Json::array({0.0, false});
        ASSERT_TRUE(m->invoke(self, args, {}, result, err)) << err;
    }
    EXPECT_EQ(type.FindMethods("SetDistance").size(), 2u);
    EXPECT_EQ(type.FindMethods("SetPercent").size(), 2u);
    EXPECT_EQ(ends, 0);  // both forms are quiet unless asked
    EXPECT_EQ(rig.follower->percent(), 0);
}

TEST(SplineFollower, MissingOrDegeneratePathLeavesTheObjectAlone) {
    test::TestWorld tw;
    Rig rig = MakeRig(tw, {{1, 1, 1}});
    rig.follower->transform().SetPosition(Vec3(7, 0, 0));
    rig.follower->followSpeed = 3;
    rig.follower->follow = true;
    int ends = 0;
    rig.follower->onEndReached = [&] { ++ends; };
    tw.Frames(10);
    EXPECT_EQ(rig.follower->percent(), 0);
    EXPECT_EQ(ends, 0);
    EXPECT_LT(Dist(rig.follower->transform().position(), Vec3(7, 0, 0)), 1e-5f);

    tw->Destroy(&rig.path->gameObject());
    tw.Frames(2);
    EXPECT_FALSE(rig.follower->spline);
    rig.follower->SetDistance(5);  // no path: every distance is the start
    EXPECT_EQ(rig.follower->percent(), 0);
    EXPECT_EQ(rig.follower->distance(), 0);
}

}  // namespace
}  // namespace ks
