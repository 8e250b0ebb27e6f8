// Bodies: added at run time, teleported by their transform, pushed by forces; bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace ks::test {
namespace {

// Drives rigid bodies through their public setters and checks where they end up after a counted
// number of physics steps of 0.02 seconds. Each test builds its own TestWorld, changes a body or
// its transform, calls Step so that the change reaches the simulation, and then reads the
// transform or velocity back. The fixture classes hold no state and only pass a table row to the
// test through GetParam. The bad input rows bring their own action and check as functions, with
// the warning count compared around them.
class RuntimeBodyTest : public ::testing::TestWithParam<float> {};

// A candy piece or a break fragment: a static collider that is given a body while live.
TEST_P(RuntimeBodyTest, FallsFromWhereItStands) {
    TestWorld tw;
    GameObject* piece = MakeStaticBox(tw, "piece", {1, 20, 2}, {0.2f, 0.2f, 0.2f});
    Step(tw, 5);
    EXPECT_FLOAT_EQ(piece->transform().position().y, 20) << "static until it has a body";
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->SetMass(GetParam());
    // The collider existed before the body, so adding the body must take over the collider already
    // on the object.
    EXPECT_EQ(piece->GetComponent<Collider>()->attachedRigidbody(), rb);
    Step(tw, 50);  // one second of free fall: 4.9 units
    // The tolerance leaves room for stepping error: an integrator that updates velocity first
    // falls 9.81 * 0.02 * 0.02 * (1 + ... + 50), about 5.0 units, not 4.9.
    EXPECT_NEAR(piece->transform().position().y, 20 - 4.9f, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.2f);
    EXPECT_FLOAT_EQ(piece->transform().position().x, 1);
    EXPECT_FLOAT_EQ(piece->transform().position().z, 2);
}

// Free fall does not depend on mass, so the tiny mass has to give the same numbers as a mass of 1.
INSTANTIATE_TEST_SUITE_P(Masses, RuntimeBodyTest, ::testing::Values(1.0f, 0.0001f),
                         [](const auto& info) { return test::CaseName(info.param); });

TEST(BodyTest, SettingTheTransformTeleportsTheBody) {
    TestWorld tw;
    GameObject* o = MakeCapsule(tw, "o", {0, 1, 0});
    o->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
    Step(tw, 5);
    // 5 steps of 0.02 seconds at 1 unit per second make 0.1.
    EXPECT_NEAR(o->transform().position().z, 0.1f, 1e-3f);
    o->transform().SetPosition({30, 1, 0});
    Step(tw);
    EXPECT_NEAR(o->transform().position().x, 30, 1e-3f);
    // The teleport put z back to 0, so one step gives 0.02. A body that kept its old place would
    // read 0.12.
    EXPECT_NEAR(o->transform().position().z, 0.02f, 1e-3f) << "keeps its velocity";
    RaycastHit hit;
    // The ray runs along z from -5 to 5 at the new x, so it hits only if the collision shape moved
    // along with the transform. The mask ~0u accepts every layer.
    ASSERT_TRUE(Physics(tw).Raycast({30, 1, -5}, {0, 0, 1}, 10, ~0u, hit));
    EXPECT_EQ(hit.gameObject, o);
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, push of 100
};

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsItsModeSays) {
    TestWorld tw;
    GameObject* o = MakeCapsule(tw, "o", {0, 1, 0});
    auto* rb = o->GetComponent<Rigidbody>();
    // A mass other than 1 tells the modes apart: with mass 1, Force and Acceleration would both
    // give 2.
    rb->SetMass(2);
    Step(tw);
    rb->AddForce({100, 0, 0}, GetParam().mode);
    Step(tw);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-3f);
    Step(tw);
    // A push left over from the first step would be added again here, for example 2 instead of 1
    // in the Force row.
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-3f) << "applied once";
}

// With mass 2 and a step of 0.02 seconds: Force 100 * 0.02 / 2 = 1, Acceleration 100 * 0.02 = 2,
// Impulse 100 / 2 = 50, and VelocityChange the full 100.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 100 * 0.02f / 2},
                                           ForceCase{ForceMode::Acceleration, 100 * 0.02f},
                                           ForceCase{ForceMode::Impulse, 50},
                                           ForceCase{ForceMode::VelocityChange, 100}));

TEST(BodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    TestWorld tw;
    GameObject* pusher = MakeCapsule(tw, "pusher", {0, 1, 0});
    pusher->GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* crate = tw.Make("crate");
    crate->transform().SetPosition({0, 1, 1.6f});
    crate->AddComponent<BoxCollider>();
    // There is no floor here, so gravity would drop the crate out of the pusher's way.
    crate->AddComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 1; i <= 30; ++i) {
        // Moves 0.05 per step, or 2.5 units per second, and ends at z = 1.5. Small steps let the
        // contact push the crate, where one jump would place the capsule inside it or beyond it.
        pusher->transform().SetPosition({0, 1, 0.05f * static_cast<float>(i)});
        Step(tw);
    }
    EXPECT_GT(crate->transform().position().z, 2.5f) << "shoved ahead of the mover";
    EXPECT_FLOAT_EQ(pusher->transform().position().z, 1.5f) << "nothing pushes back";
}

// One refused call: act makes it, and unchanged tells afterwards whether the old state survived.
struct BadInput {
    const char* name;
    std::function<void(GameObject&)> act;
    std::function<bool(GameObject&)> unchanged;
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneWarningAndNoChange) {
    TestWorld tw;
    GameObject* o = MakeCapsule(tw, "o", {0, 1, 0});
    o->AddComponent<BoxCollider>()->SetSize({1, 2, 3});
    Step(tw);
    // Counted after the setup and its step, so only warnings from the bad call and the steps after
    // it are compared.
    const int before = WarningsLogged();
    GetParam().act(*o);
    // Steps after the call, so that a bad value which slipped in would reach the transform, and a
    // warning repeated on each step would break the count of one.
    Step(tw, 2);
    EXPECT_EQ(WarningsLogged(), before + 1);
    EXPECT_TRUE(GetParam().unchanged(*o));
    EXPECT_TRUE(math::IsFinite(o->transform().position())) << "the simulation is not poisoned";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Dereferences without a check, so it may only be given objects that have a Rigidbody, as the
// test's capsule does.
Rigidbody& Body(GameObject& o) {
    return *o.GetComponent<Rigidbody>();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BadInputTest,
    ::testing::Values(
        BadInput{"negative_mass", [](GameObject& o) { Body(o).SetMass(-1); },
                 [](GameObject& o) { return Body(o).mass() == 1; }},
        BadInput{"nan_velocity",
                 [](GameObject& o) {
                     // The check expects exactly zero after the steps, so this row also needs a
                     // capsule that does not fall.
                     Body(o).SetVelocity({kNaN, 0, 0});
                 },
                 [](GameObject& o) { return Body(o).velocity() == Vec3(0); }},
        BadInput{"nan_force",
                 [](GameObject& o) {
                     Body(o).AddForce({0, kNaN, 0});
                 },
                 [](GameObject& o) { return Body(o).velocity() == Vec3(0); }},
        BadInput{
            "negative_size",
            [](GameObject& o) {
                // Only x is negative, yet the whole size is refused: the check wants 1, 2, 3 back,
                // not a mix of old and new.
                o.GetComponent<BoxCollider>()->SetSize({-1, 1, 1});
            },
            [](GameObject& o) { return o.GetComponent<BoxCollider>()->size() == Vec3(1, 2, 3); }},
        BadInput{"negative_radius",
                 [](GameObject& o) { o.GetComponent<CapsuleCollider>()->SetRadius(-0.1f); },
                 [](GameObject& o) { return o.GetComponent<CapsuleCollider>()->radius() == 0.5f; }},
        BadInput{"second_body", [](GameObject& o) { o.AddComponent<Rigidbody>(); },
                 [](GameObject& o) {
                     // Counts the bodies instead of fetching one, since a second body could hide
                     // behind the first; the one that remains must still be simulated.
                     std::vector<Rigidbody*> all;
                     o.GetComponents(all);
                     return all.size() == 1 && all[0]->simulated();
                 }},
        BadInput{"unknown_layer",
                 [](GameObject& o) {
                     o.world().Service<PhysicsWorld>().SetLayerCollision("NoSuchLayer", "Default",
                                                                         false);
                 },
                 [](GameObject& o) {
                     // Reads the pair 0, 0, so the row fails if the refused call switched off
                     // collisions within layer 0.
                     return !o.world().Service<PhysicsWorld>().GetIgnoreLayerCollision(0, 0);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ks::test
