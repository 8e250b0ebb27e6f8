// Rays against single shapes: where they meet the surface and with which normal, for the shapes
// answered exactly (capsules, boxes) and for one left to Bullet (a sphere).
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace ks::test {
namespace {

enum class Shape { UprightCapsule, LyingCapsule, Box, RotatedBox, Sphere };

struct ShapeRayCase {
    const char* name;
    Shape shape;
    Vec3 origin;
    Vec3 direction;
    bool expectHit;
    float distance;
    Vec3 normal;
};

// Every shape sits at (0, 1, 5): capsules of radius 0.5 and height 2, a unit box, a sphere of
// radius 0.5.
GameObject* MakeShape(TestWorld& tw, Shape shape) {
    GameObject* o = tw.Make("target");
    o->transform().SetPosition({0, 1, 5});
    switch (shape) {
        case Shape::UprightCapsule:
            o->AddComponent<CapsuleCollider>();
            break;
        case Shape::LyingCapsule:
            o->AddComponent<CapsuleCollider>()->SetDirection(0);
            break;
        case Shape::Box:
            o->AddComponent<BoxCollider>();
            break;
        case Shape::RotatedBox:
            o->transform().SetEulerAngles({0, 45, 0});
            o->AddComponent<BoxCollider>();
            break;
        case Shape::Sphere:
            o->AddComponent<SphereCollider>();
            break;
    }
    return o;
}

class ShapeRayTest : public ::testing::TestWithParam<ShapeRayCase> {};

TEST_P(ShapeRayTest, MeetsTheSurfaceWithItsNormal) {
    TestWorld tw;
    const ShapeRayCase& c = GetParam();
    GameObject* target = MakeShape(tw, c.shape);
    Step(tw);
    RaycastHit hit;
    const bool struck = Physics(tw).Raycast(c.origin, c.direction, 20, ~0u, hit);
    ASSERT_EQ(struck, c.expectHit);
    if (!struck) return;
    EXPECT_EQ(hit.gameObject, target);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::length(hit.point - expectedPoint), 0, 0.01f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 0.02f);
}

// A unit box turned by 45 degrees shows the ray an edge 0.707 in front of its centre; 0.1 to the
// side of it the ray meets the face turned towards +x.
const float kDiagonal = 5 - 0.70710678f + 0.1f;

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRayTest,
    ::testing::Values(
        ShapeRayCase{
            "CapsuleSide", Shape::UprightCapsule, {0, 1, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        ShapeRayCase{"CapsuleSideOffCentre",
                     Shape::UprightCapsule,
                     {0.3f, 1, 0},
                     {0, 0, 1},
                     true,
                     4.6f,
                     {0.6f, 0, -0.8f}},
        ShapeRayCase{
            "CapsuleTopCap", Shape::UprightCapsule, {0, 5, 5}, {0, -1, 0}, true, 3.0f, {0, 1, 0}},
        ShapeRayCase{"CapsuleMissesAbove",
                     Shape::UprightCapsule,
                     {0, 2.1f, 0},
                     {0, 0, 1},
                     false,
                     0,
                     {0, 0, 0}},
        ShapeRayCase{"CapsuleBeyondReach",
                     Shape::UprightCapsule,
                     {0, 1, -20},
                     {0, 0, 1},
                     false,
                     0,
                     {0, 0, 0}},
        ShapeRayCase{
            "LyingCapsuleEnd", Shape::LyingCapsule, {-5, 1, 5}, {1, 0, 0}, true, 4.0f, {-1, 0, 0}},
        ShapeRayCase{"BoxFace", Shape::Box, {0, 1, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        ShapeRayCase{
            "BoxFromAbove", Shape::Box, {0.2f, 4, 5.2f}, {0, -1, 0}, true, 2.5f, {0, 1, 0}},
        ShapeRayCase{"RotatedBoxFace",
                     Shape::RotatedBox,
                     {0.1f, 1, 0},
                     {0, 0, 1},
                     true,
                     kDiagonal,
                     {0.7071f, 0, -0.7071f}},
        ShapeRayCase{
            "SphereLeftToBullet", Shape::Sphere, {0, 1, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}}),
    [](const ::testing::TestParamInfo<ShapeRayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ks::test
