// Ray casts: the nearest collider in the mask, the struck body's object, layer switches.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace ks::test {
namespace {

struct RayCase {
    const char* name;
    uint32_t mask;
    const char* expectedObject;  // null: no hit
    float expectedDistance;
};

class RayMaskTest : public ::testing::TestWithParam<RayCase> {};

// Capsules (radius 0.5) stand at z = 5 on "Enemy" and z = 10 on "Character".
TEST_P(RayMaskTest, StopsAtTheNearestColliderInTheMask) {
    TestWorld tw;
    MakeCapsule(tw, "near", {0, 1, 5})->SetLayer("Enemy");
    MakeCapsule(tw, "far", {0, 1, 10})->SetLayer("Character");
    // The cast below queries the simulation, which takes up a layer change only when it steps.
    Step(tw);
    RaycastHit hit;
    const bool struck = Physics(tw).Raycast({0, 1, 0}, {0, 0, 1}, 20, GetParam().mask, hit);
    // A null name marks a mask that admits neither capsule; hit is not read then.
    if (!GetParam().expectedObject) {
        EXPECT_FALSE(struck);
        return;
    }
    ASSERT_TRUE(struck);
    EXPECT_EQ(hit.gameObject->name(), GetParam().expectedObject);
    EXPECT_NEAR(hit.distance, GetParam().expectedDistance, 0.01f);
    // The ray starts at z = 0 and runs along +z, so the point's z equals the distance: 5 - 0.5 =
    // 4.5 for the near capsule, 10 - 0.5 = 9.5 for the far one.
    EXPECT_NEAR(hit.point.z, GetParam().expectedDistance, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(RayCase{"both", Layers::GetMask({"Enemy", "Character"}), "near", 4.5f},
                      RayCase{"far_only", Layers::GetMask({"Character"}), "far", 9.5f},
                      RayCase{"neither", Layers::GetMask({"Default"}), nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaycastTest, ChildColliderNamesTheBodysObject) {
    TestWorld tw;
    GameObject* root = tw.Make("contestant");
    root->transform().SetPosition({0, 0, 5});
    auto* rb = root->AddComponent<Rigidbody>();
    // Without gravity the body stays at y = 0 through the step, which keeps the child's box
    // centred on the ray at y = 1.
    rb->SetUseGravity(false);
    GameObject* child = tw.Make("body", root);
    child->transform().SetLocalPosition({0, 1, 0});
    auto* box = child->AddComponent<BoxCollider>();
    Step(tw);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    RaycastHit hit;
    ASSERT_TRUE(Physics(tw).Raycast({0, 1, 0}, {0, 0, 1}, 20, ~0u, hit));
    // The collider is the child's own box, while the object reported is the one that carries the
    // rigidbody.
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.gameObject, root);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

TEST(RaycastTest, LayerSwitchChangesWhatTheRaySeesFromTheNextStep) {
    TestWorld tw;
    GameObject* target = MakeCapsule(tw, "target", {0, 1, 5});
    target->SetLayer("Enemy");
    Step(tw);
    const uint32_t enemies = Layers::GetMask({"Enemy"});
    RaycastHit hit;
    ASSERT_TRUE(Physics(tw).Raycast({0, 1, 0}, {0, 0, 1}, 20, enemies, hit));
    // No step follows before the next cast, so the mask for the old layer must still find the
    // capsule.
    target->SetLayer("Character");
    EXPECT_TRUE(Physics(tw).Raycast({0, 1, 0}, {0, 0, 1}, 20, enemies, hit))
        << "the simulation still sees the old layer until it steps";
    Step(tw);
    EXPECT_FALSE(Physics(tw).Raycast({0, 1, 0}, {0, 0, 1}, 20, enemies, hit));
}

TEST(RaycastTest, IgnoresTriggersAndRefusesAZeroDirection) {
    TestWorld tw;
    // The trigger spans z = 2.5 to 3.5, in front of the wall's near face at 7.5, so the ray has to
    // cross it to reach the wall.
    MakeStaticBox(tw, "volume", {0, 1, 3}, {4, 4, 1}, true);
    MakeStaticBox(tw, "wall", {0, 1, 8}, {4, 4, 1});
    Step(tw);
    RaycastHit hit;
    ASSERT_TRUE(Physics(tw).Raycast({0, 1, 0}, {0, 0, 1}, 20, ~0u, hit));
    EXPECT_EQ(hit.gameObject->name(), "wall");
    // The count covers the whole log, so only its growth over the refused cast is compared.
    const int before = WarningsLogged();
    EXPECT_FALSE(Physics(tw).Raycast({0, 1, 0}, {0, 0, 0}, 20, ~0u, hit));
    EXPECT_EQ(WarningsLogged(), before + 1);
}

}  // namespace
}  // namespace ks::test
