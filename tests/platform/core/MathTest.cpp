// The Euler convention (z, then x, then y; yaw a points along (sin a, 0, cos a)) and LookAt.
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// The tolerance applies to each component separately, not to the distance between the points.
// Callers that compare angles in degrees pass a looser 1e-3, as those values are much larger than
// unit vectors.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class YawTest : public ::testing::TestWithParam<float> {};

// Two routes to the same direction are held to one formula, so they cannot drift apart. Yaw 90,
// for instance, must give (1, 0, 0) from both.
TEST_P(YawTest, PointsAlongSinCos) {
    const float a = GetParam();
    const Vec3 expected(std::sin(a * kDegToRad), 0, std::cos(a * kDegToRad));
    ExpectNear(math::FromEuler(Vec3(0, a, 0)) * math::Forward(), expected);
    ExpectNear(math::DirFromYaw(a), expected);
}

INSTANTIATE_TEST_SUITE_P(Angles, YawTest,
                         ::testing::Values(0.0f, 30.0f, 90.0f, 180.0f, 270.0f, -45.0f),
                         [](const auto& info) { return test::CaseName(info.param); });

TEST(EulerTest, AppliesZThenXThenY) {
    const Vec3 e(20, 50, 70);
    const Quat q = math::FromEuler(e);
    // A quaternion product applies its rightmost factor first, so this turns about z, then x, then
    // y.
    const Quat composed = glm::angleAxis(e.y * kDegToRad, Vec3(0, 1, 0)) *
                          glm::angleAxis(e.x * kDegToRad, Vec3(1, 0, 0)) *
                          glm::angleAxis(e.z * kDegToRad, Vec3(0, 0, 1));
    // The three components differ and none is zero, so a swapped axis or order moves the result.
    const Vec3 probe(0.3f, -0.5f, 0.8f);
    ExpectNear(q * probe, composed * probe);
    // Pitch positive tips forward down towards -y in this left-handed frame.
    ExpectNear(math::FromEuler(Vec3(90, 0, 0)) * math::Forward(), Vec3(0, -1, 0));
}

class EulerRoundTripTest : public ::testing::TestWithParam<Vec3> {};

// Compares rotations, not angles, because different triples can describe one rotation: an x of -30
// cannot come back as given when results must lie in 0 to 360.
TEST_P(EulerRoundTripTest, ToEulerGivesTheSameRotation) {
    const Quat q = math::FromEuler(GetParam());
    const Vec3 back = math::ToEuler(q);
    for (float c : {back.x, back.y, back.z}) {
        EXPECT_GE(c, 0.0f);
        // The upper end is excluded, so a full turn has to be reported as 0.
        EXPECT_LT(c, 360.0f);
    }
    const Quat again = math::FromEuler(back);
    // q and -q are the same rotation, so the sign of the dot product is ignored.
    EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-5)
        << back.x << " " << back.y << " " << back.z;
}

// With x at 90 or -90 the y and z turns share one axis and the triple is no longer unique, which
// is where the conversion is most delicate.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(Vec3(0), Vec3(10, 20, 30), Vec3(-30, 200, 45),
                                           Vec3(89, 10, 0), Vec3(90, 30, 0), Vec3(-90, 0, 15),
                                           Vec3(0, 359.5f, 0), Vec3(45, -135, 170)),
                         [](const auto& info) { return test::CaseName(info.param); });

TEST(EulerTest, PlainAnglesComeBackAsGiven) {
    ExpectNear(math::ToEuler(math::FromEuler(Vec3(10, 20, 30))), Vec3(10, 20, 30), 1e-3f);
    // -90 is brought into range by a full turn: 360 - 90 = 270.
    ExpectNear(math::ToEuler(math::FromEuler(Vec3(0, -90, 0))), Vec3(0, 270, 0), 1e-3f);
}

struct LookCase {
    Vec3 from, target, up;
};

class LookAtTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookAtTest, ForwardFacesTheTargetAndUpStaysUp) {
    test::TestWorld tw;
    Transform& t = tw.Make("eye")->transform();
    t.SetPosition(GetParam().from);
    t.LookAt(GetParam().target, GetParam().up);
    ExpectNear(t.forward(), math::Normalized(GetParam().target - GetParam().from));
    // Up has to be perpendicular to forward, so it cannot simply be the requested up. The next
    // check asks for no more than a non-negative dot product, because in the straight-up case the
    // requested up is parallel to forward and the product is 0.
    EXPECT_NEAR(glm::dot(t.forward(), t.up()), 0.0f, 1e-5);
    EXPECT_GE(glm::dot(t.up(), GetParam().up), 0.0f);
    ExpectNear(t.right(), glm::cross(t.up(), t.forward()));  // left-handed: right = up x forward
}

// The straight-up case leaves the cross product of up and forward with zero length, so LookAt must
// find another axis there. The last case uses x as up, to show that y is not built in.
INSTANTIATE_TEST_SUITE_P(Cases, LookAtTest,
                         ::testing::Values(LookCase{Vec3(0), Vec3(0, 0, 5), Vec3(0, 1, 0)},
                                           LookCase{Vec3(1, 2, 3), Vec3(-4, 0, 8), Vec3(0, 1, 0)},
                                           LookCase{Vec3(0), Vec3(5, 0, 0), Vec3(0, 1, 0)},
                                           LookCase{Vec3(0), Vec3(0, 10, 0),
                                                    Vec3(0, 1, 0)},  // straight up
                                           LookCase{Vec3(0), Vec3(0, 0, -3), Vec3(1, 0, 0)}));

TEST(LookAtTest, YawOfLookingAlongPlusXIsNinety) {
    test::TestWorld tw;
    Transform& t = tw.Make("eye")->transform();
    t.LookAt(Vec3(3, 0, 0));
    ExpectNear(t.eulerAngles(), Vec3(0, 90, 0), 1e-3f);
    // Normalizing a zero offset would divide by zero. The earlier turn to 90 makes a reset to no
    // rotation show up as well.
    t.LookAt(t.position());  // no direction: stays as it is
    ExpectNear(t.eulerAngles(), Vec3(0, 90, 0), 1e-3f);
}

}  // namespace
}  // namespace ks
