// The referee at time-out: Frighten, the turn to the course, and one execution after another
// that spares winners without spending a pause on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "modes/light/AdminController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shared/EventID.h"
#include "support/TestWorld.h"

// A contestant that records when the referee shoots it.
class ShotCounter : public CharacterBase {
    KS_COMPONENT(ShotCounter, CharacterBase)

  public:
    int shots = 0;
    bool lastRemove = true;
    double* clock = nullptr;
    double shotAt = -1;
    void Death(bool isRemove) override {
        ++shots;
        lastRemove = isRemove;
        if (clock) shotAt = *clock;
    }
};
KS_REFLECT(ShotCounter) {}

namespace {

TEST(LightTimeOut, ExecutionsSpareWinnersAndSpendNoPauseOnThem) {
    ks::test::TestWorld tw(11);
    double clock = 0;
    ks::GameObject* crowd = tw.Make("CharacterManager");
    crowd->AddComponent<CharacterManager>();
    std::vector<ShotCounter*> members;
    // Six winners ahead of two losers in list order.
    for (int i = 0; i < 8; ++i) {
        auto* c = tw.Make("C" + std::to_string(i), crowd)->AddComponent<ShotCounter>();
        c->clock = &clock;
        members.push_back(c);
    }
    ks::GameObject* doll = tw.Make("AdminController");
    auto* admin = doll->AddComponent<AdminController>();
    admin->gameplayData = std::make_shared<GameplayData>();
    admin->headObj = tw.Make("Head", doll);
    admin->headRotDuration = 0.5f;
    int frightened = 0;
    GameEvents(tw.world()).Register(nullptr, EventID::Frighten, [&](void*) { ++frightened; });
    tw.Frame();
    for (int i = 0; i < 6; ++i) members[static_cast<size_t>(i)]->isWin = true;

    admin->OnTimeOut();
    EXPECT_EQ(admin->state, AdminController::State::TimeOut);
    EXPECT_EQ(frightened, 1);
    for (int f = 0; f < 120; ++f) {
        clock += ks::test::TestWorld::kFrame;
        tw.Frame();
    }
    EXPECT_TRUE(ks::test::TestWorld::Logged("Destroy all character activing"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(members[static_cast<size_t>(i)]->shots, 0) << i;
    for (int i = 6; i < 8; ++i) {
        const ShotCounter* c = members[static_cast<size_t>(i)];
        EXPECT_EQ(c->shots, 1) << i;
        EXPECT_FALSE(c->lastRemove) << i;
    }
    // Head turn, then a pause before each of the two shots: 0.7 to 0.9 s. A pause spent on
    // each winner would put the last shot after 1.3 s.
    const double last = members[7]->shotAt;
    EXPECT_GE(last, 0.5 + 2 * 0.1 - 0.02);
    EXPECT_LE(last, 0.5 + 2 * 0.2 + 0.04);
    EXPECT_LT(members[6]->shotAt, last);
}

// The time runs out in the middle of a green light, while its lamps are going red pair by
// pair: every lamp shows red while the doll turns to shoot, none is left green.
TEST(LightTimeOut, EveryLampShowsRed) {
    ks::test::TestWorld tw(5);
    tw.Make("CharacterManager")->AddComponent<CharacterManager>();
    ks::GameObject* doll = tw.Make("AdminController");
    auto* admin = doll->AddComponent<AdminController>();
    admin->gameplayData = std::make_shared<GameplayData>();
    admin->headObj = tw.Make("Head", doll);
    admin->headRotDuration = 0.5f;
    std::vector<ks::MeshRenderer*> lamps;
    for (int i = 0; i < 6; ++i) {
        auto* lamp = tw.Make("Lamp" + std::to_string(i), doll)->AddComponent<ks::MeshRenderer>();
        lamp->sharedMaterial = std::make_shared<ks::Material>("Lamp", ks::Color{1, 0, 0, 1});
        (i < 3 ? admin->leftLights : admin->rightLights).emplace_back(lamp);
        lamps.push_back(lamp);
    }
    tw.Frame();
    admin->BackFaceState();
    tw.Seconds(0.1);
    const ks::Color green{0, 1, 0, 1};
    ASSERT_EQ(lamps[0]->material().color, green);
    admin->OnTimeOut();
    tw.Seconds(1.5);
    for (size_t i = 0; i < lamps.size(); ++i)
        EXPECT_EQ(lamps[i]->material().color, (ks::Color{1, 0, 0, 1})) << "lamp " << i;
}

}  // namespace
