// The main camera takes the live rig's pose after LateUpdate.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Runs whole frames of a test world and checks the pose and lens a tagged camera takes from a rig,
// then checks camera lookup and screen projection on their own. Each table row builds one rig,
// with or without a follow target, and one test body checks it before and after the target moves.
// The offset is added in world axes, not turned by the rig's rotation: target (3, 0, 65) plus (0,
// 10, -8) gives (3, 10, 57) even with a 40 degree pitch.
struct RigCase {
    const char* name;
    bool withTarget;
    Vec3 rigPosition;
    Vec3 offset;
    Vec3 euler;
    Vec3 expectedPosition;
};

class CameraRigPose : public ::testing::TestWithParam<RigCase> {};

TEST_P(CameraRigPose, CameraFollowsTargetPlusOffsetWithTheRigsRotationAndLens) {
    const RigCase& c = GetParam();
    test::TestWorld tw;
    GameObject* camObj = tw.Make("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    GameObject* target = tw.Make("Player");
    target->transform().SetPosition({3, 0, 65});
    GameObject* rigObj = tw.Make("Rig");
    rigObj->transform().SetPosition(c.rigPosition);
    auto* rig = rigObj->AddComponent<VirtualCamera>();
    if (c.withTarget) rig->follow = &target->transform();
    rig->followOffset = c.offset;
    rig->SetEulerAngles(c.euler);
    rig->fieldOfView = 42;

    // Nothing before this line moves the camera; the rig's pose reaches it only by running a
    // frame.
    tw.Frame();
    EXPECT_NEAR(glm::length(cam->transform().position() - c.expectedPosition), 0, 1e-4);
    const Quat want = math::FromEuler(c.euler);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), want)), 1, 1e-5);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 42);

    // The target moves; the camera keeps up the same frame.
    target->transform().SetPosition({0, 0, 0});
    tw.Frame();
    // The target now stands at the origin, so a following camera sits at the bare offset. Without
    // a target the expected position stays what it was.
    const Vec3 base = c.withTarget ? Vec3(0) : c.rigPosition;
    EXPECT_NEAR(glm::length(cam->transform().position() - (base + c.offset)), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRigPose,
    ::testing::Values(
        RigCase{"follows_target", true, {100, 100, 100}, {0, 10, -8}, {40, 0, 0}, {3, 10, 57}},
        RigCase{"no_target_uses_rig_position",
                false,
                {1, 2, 3},
                {2.4f, 3.6f, -2.1f},
                {45, -45, 0},
                {3.4f, 5.6f, 0.9f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    test::TestWorld tw;
    auto* other = tw.Make("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(tw.world()), nullptr);
    GameObject* mainObj = tw.Make("Main");
    mainObj->SetTag("MainCamera");
    auto* main = mainObj->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(tw.world()), main);
    // The tag stays on the object, but an inactive object's camera no longer counts as main.
    mainObj->SetActive(false);
    EXPECT_EQ(Camera::Main(tw.world()), nullptr);
    other->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(tw.world()), other);
}

TEST(Camera, ProjectsAPointAheadOntoTheScreenAndBack) {
    test::TestWorld tw;
    auto* cam = tw.Make("Cam")->AddComponent<Camera>();
    cam->transform().SetPosition({0, 1, 0});
    Vec3 ahead = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_NEAR(ahead.x, 540, 1e-3);
    EXPECT_NEAR(ahead.y, 960, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    const Vec3 upRight = cam->WorldToScreenPoint({1, 2, 10});
    EXPECT_GT(upRight.x, 540);
    EXPECT_LT(upRight.y, 960);  // screen y runs down
    Vec3 origin, dir;
    cam->ScreenPointToRay({upRight.x, upRight.y}, origin, dir);
    // Scales the ray to cover 10 units of z, the depth of the projected point, so the direction
    // need not have unit length.
    const Vec3 hit = origin + dir * (10 / dir.z);
    EXPECT_NEAR(glm::length(hit - Vec3(1, 2, 10)), 0, 1e-3);
}

}  // namespace
}  // namespace ks
