// The rig's follow on chosen axes, its easing, and the shake and punch laid over its pose.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Checks where a VirtualCamera puts the camera once frames have been stepped in a test world. The
// fixture tags one object MainCamera and puts the rig on another that follows a plain target; each
// test changes the rig or the target, steps frames and reads the camera back through At(). The
// table covers the weighting of the axes after one frame. The two later tests cover change over
// time: easing towards a target that has moved, and shake and punch offsets that must leave the
// resting position as it was.
struct Rig {
    explicit Rig(test::TestWorld& tw) {
        GameObject* camObj = tw.Make("Main Camera");
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<Camera>();
        target = tw.Make("Player");
        rig = tw.Make("Rig")->AddComponent<VirtualCamera>();
        rig->follow = &target->transform();
        rig->followOffset = Vec3(0, 10, -20);
    }
    [[nodiscard]] Vec3 At() const { return camera->transform().position(); }
    Camera* camera = nullptr;
    GameObject* target = nullptr;
    VirtualCamera* rig = nullptr;
};

struct AxesCase {
    const char* name;
    Vec3 axes;
    Vec3 expected;  // the camera for a target at (4, 2, 30) and a rig at the origin
};

class FollowAxes : public ::testing::TestWithParam<AxesCase> {};

TEST_P(FollowAxes, TheCameraTakesTheTargetsMoveOnlyOnTheFollowedAxes) {
    test::TestWorld tw;
    Rig r(tw);
    r.rig->followAxes = GetParam().axes;
    r.target->transform().SetPosition({4, 2, 30});
    tw.Frame();
    EXPECT_NEAR(glm::length(r.At() - GetParam().expected), 0, 1e-4) << GetParam().name;
}

// Each expected position is the target times the axis weight, plus the offset (0, 10, -20):
// half_across gives x = 4 * 0.5 = 2, y = 2 * 0 + 10 = 10 and z = 30 - 20 = 10. In the last case 2
// counts as 1 and -1 as 0, which gives (4, 10, 10).
INSTANTIATE_TEST_SUITE_P(
    Axes, FollowAxes,
    ::testing::Values(AxesCase{"all", {1, 1, 1}, {4, 12, 10}},
                      AxesCase{"along_the_course_only", {0, 0, 1}, {0, 10, 10}},
                      AxesCase{"half_across", {0.5f, 0, 1}, {2, 10, 10}},
                      AxesCase{"out_of_range_clamped", {2, -1, 1}, {4, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraRigFollowTest, DampingEasesTowardsTheTargetWithoutOvershoot) {
    test::TestWorld tw;
    Rig r(tw);
    r.rig->followDamping = 0.3f;
    tw.Frame();  // starts on the target
    EXPECT_NEAR(r.At().z, -20, 1e-4);
    r.target->transform().SetPosition({0, 0, 10});
    tw.Frame();
    // Adding 20 takes the offset's z back out, so progress runs from 0 to the target's 10.
    const float first = r.At().z + 20;
    EXPECT_GT(first, 0.1f);
    EXPECT_LT(first, 2.0f) << "one frame closes only a little of the gap";
    float last = first;
    for (int i = 0; i < 120; ++i) {
        tw.Frame();
        const float now = r.At().z + 20;
        ASSERT_GE(now, last - 1e-5f) << "the camera never backs off";
        ASSERT_LE(now, 10 + 1e-4f) << "nor overshoots";
        last = now;
    }
    EXPECT_NEAR(last, 10, 0.05f) << "two seconds later it has all but arrived";
}

TEST(CameraRigFollowTest, ShakeAndPunchMoveTheCameraForTheirTimeAndThenItRests) {
    test::TestWorld tw;
    Rig r(tw);
    r.rig->SetEulerAngles(Vec3(0));  // looking along +z
    // The camera has to reach the rig's pose before rest is read, or every later distance would be
    // measured from the wrong place.
    tw.Frame();
    const Vec3 rest = r.At();

    r.rig->Punch(3, 0.5f);
    tw.Frames(6);  // a fifth of the way in: the push is at its deepest
    EXPECT_NEAR(r.At().z - rest.z, 3, 0.3f);
    EXPECT_NEAR(r.At().x, rest.x, 1e-4f) << "a punch moves along the view only";
    tw.Seconds(0.5);
    EXPECT_NEAR(glm::length(r.At() - rest), 0, 1e-4f);

    r.rig->Shake(0.4f, 0.5f);
    float moved = 0;
    // Twenty frames stay inside the shake's half second. The largest distance is kept because a
    // single frame may happen to lie close to rest.
    for (int i = 0; i < 20; ++i) {
        tw.Frame();
        moved = std::max(moved, glm::length(r.At() - rest));
        ASSERT_LE(glm::length(r.At() - rest), 0.4f * 1.5f) << "within the shake's size";
    }
    EXPECT_GT(moved, 0.05f) << "the shake is seen";
    tw.Seconds(0.5);
    EXPECT_NEAR(glm::length(r.At() - rest), 0, 1e-4f) << "and it dies away";

    r.rig->Shake(std::nanf(""), 1);  // refused: the pose stays finite
    tw.Frame();
    EXPECT_NEAR(glm::length(r.At() - rest), 0, 1e-4f);
}

}  // namespace
}  // namespace ks
