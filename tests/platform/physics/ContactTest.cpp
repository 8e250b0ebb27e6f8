// Contacts: impact speeds, the enter-stay-exit sequence and the layer matrix.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace ks::test {
namespace {

// Two capsules driven head-on along z; returns the first reported impact speed of each side.
struct Meeting {
    Listener* a;
    Listener* b;
    GameObject* objA;
    GameObject* objB;
};

Meeting Drive(TestWorld& tw, float closingSpeed, int layerA = 0, int layerB = 0) {
    GameObject* a = MakeCapsule(tw, "a", {0, 1, 0});
    GameObject* b = MakeCapsule(tw, "b", {0, 1, 3});
    a->SetLayer(layerA);
    b->SetLayer(layerB);
    a->AddComponent<Driver>()->velocity = {0, 0, closingSpeed / 2};
    b->AddComponent<Driver>()->velocity = {0, 0, -closingSpeed / 2};
    auto* la = a->AddComponent<Listener>();
    auto* lb = b->AddComponent<Listener>();
    // 2 units of gap close within 2 / speed seconds; give it that and a little more.
    Step(tw, static_cast<int>(2.0f / closingSpeed / 0.02f) + 10);
    return {la, lb, a, b};
}

class ImpactSpeedTest : public ::testing::TestWithParam<float> {};

TEST_P(ImpactSpeedTest, ReportsClosingSpeedFromBeforeTheSolve) {
    TestWorld tw;
    const float speed = GetParam();
    Meeting m = Drive(tw, speed);
    ASSERT_EQ(m.a->enters, 1);
    ASSERT_EQ(m.b->enters, 1);
    EXPECT_NEAR(glm::length(m.a->firstRelativeVelocity), speed, 0.05f * speed);
    EXPECT_NEAR(glm::length(m.b->firstRelativeVelocity), speed, 0.05f * speed);
    // Each side sees the other coming at it: b moves towards -z relative to a.
    EXPECT_LT(m.a->firstRelativeVelocity.z, 0);
    EXPECT_GT(m.b->firstRelativeVelocity.z, 0);
    EXPECT_GE(m.a->firstContactCount, 1);
    EXPECT_EQ(m.a->lastOther, m.objB);
    EXPECT_GT(m.a->stays, 0) << "driven into each other, they keep touching";
}

// Around the tumble thresholds of the light race (1 m/s), and a hard 6 m/s knock.
INSTANTIATE_TEST_SUITE_P(ClosingSpeeds, ImpactSpeedTest,
                         ::testing::Values(0.9f, 1.0f, 1.1f, 3.0f, 6.0f),
                         [](const auto& info) { return test::CaseName(info.param); });

TEST(ContactTest, FallingBoxEntersStaysAndExitsWhenLifted) {
    TestWorld tw;
    MakeStaticBox(tw, "floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* box = tw.Make("box");
    box->transform().SetPosition({0, 2, 0});
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    auto* l = box->AddComponent<Listener>();
    Step(tw, 60);
    EXPECT_EQ(l->enters, 1);
    EXPECT_GT(l->stays, 10);
    EXPECT_EQ(l->exits, 0);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f) << "rests on the floor";
    box->transform().SetPosition({0, 5, 0});  // a teleport away
    Step(tw, 2);
    EXPECT_EQ(l->exits, 1);
    EXPECT_EQ(l->enters, 1);
}

struct MatrixCase {
    bool collide;
    int expectedEnters;
};

class LayerMatrixTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(LayerMatrixTest, PairTouchesOnlyWhenTheMatrixSaysSo) {
    TestWorld tw;
    const int enemy = Layers::NameToLayer("Enemy");
    const int character = Layers::NameToLayer("Character");
    Physics(tw).SetLayerCollision(enemy, character, GetParam().collide);
    EXPECT_EQ(Physics(tw).GetIgnoreLayerCollision(character, enemy), !GetParam().collide);
    Meeting m = Drive(tw, 2.0f, enemy, character);
    EXPECT_EQ(m.a->enters, GetParam().expectedEnters);
    EXPECT_EQ(m.b->enters, GetParam().expectedEnters);
    Step(tw, 60);  // long enough for the two to cross if nothing stops them
    const bool passedThrough = m.objA->transform().position().z > m.objB->transform().position().z;
    EXPECT_EQ(passedThrough, !GetParam().collide);
}

INSTANTIATE_TEST_SUITE_P(Matrix, LayerMatrixTest,
                         ::testing::Values(MatrixCase{true, 1}, MatrixCase{false, 0}));

TEST(ContactTest, LayerSwitchStopsContactsFromTheNextStep) {
    TestWorld tw;
    const int enemy = Layers::NameToLayer("Enemy");
    const int character = Layers::NameToLayer("Character");
    Physics(tw).SetLayerCollision(enemy, character, false);
    MakeStaticBox(tw, "floor", {0, -0.5f, 0}, {20, 1, 20})->SetLayer(enemy);
    GameObject* body = MakeCapsule(tw, "body", {0, 1.5f, 0}, true);
    body->SetLayer(enemy);
    Step(tw, 30);
    EXPECT_NEAR(body->transform().position().y, 1.0f, 0.05f) << "stands on the floor";
    body->SetLayer(character);  // death switches layers
    Step(tw, 30);
    EXPECT_LT(body->transform().position().y, 0.0f) << "falls through once layers part";
}

}  // namespace
}  // namespace ks::test
