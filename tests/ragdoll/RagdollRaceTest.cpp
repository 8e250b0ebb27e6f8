// The ragdoll race in the real scene: offered only to a development launch and never loaded by
// the season; once shown, its crowd stands in two rows in place of the main crowd and its
// player, on the scene's joystick, wins the light race at the finish line.
#include <gtest/gtest.h>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "content/GameScene.h"
#include "content/ragdoll/RagdollRace.h"
#include "content/ragdoll/RagdollRaceLoader.h"
#include "content/ragdoll/RagdollSkin.h"
#include "gameflow/GameManager.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/render/HumanBodyRenderer.h"
#include "platform/ui/Joystick.h"
#include "ragdoll/BotHumanController.h"
#include "ragdoll/CharacterHumanManager.h"
#include "ragdoll/PlayerHumanBase.h"
#include "support/TestWorld.h"

namespace {

using ks::Vec3;
using ks::test::TestWorld;

// Runs the ragdoll race inside the full game scene. FindLoader tells whether the scene offers the
// race at all, and ShownMainContestants counts how much of the ordinary crowd is still visible.
// The first test starts a season with and without the development flag and checks that the race's
// asset stays unloaded. The second shows the race through the loader, starts the game, holds the
// joystick forward and waits for the win to reach both the player and the game manager.
RagdollRaceLoader* FindLoader(TestWorld& tw) {
    ks::GameObject* o = tw->Find("Root/RagdollRaceLoader");
    // The usual path is tried first, then every object is searched and the first match kept. A
    // null result means the scene has no loader, which the first test expects for an ordinary
    // launch.
    if (!o)
        tw->ForEachObject([&](ks::GameObject& g) {
            if (!o && g.GetComponent<RagdollRaceLoader>()) o = &g;
        });
    return o ? o->GetComponent<RagdollRaceLoader>() : nullptr;
}

int ShownMainContestants() {
    int shown = 0;
    // A reference can be empty, hence the null check. Activity is read through the hierarchy, so a
    // contestant below a hidden parent counts as hidden too.
    for (const auto& ref : CharacterManager::Instance->allCharacters)
        if (CharacterBase* c = ref.get(); c && c->gameObject().activeInHierarchy()) ++shown;
    return shown;
}

TEST(RagdollRace, OnlyADevelopmentLaunchOffersItAndTheSeasonNeverLoadsIt) {
    for (const bool dev : {false, true}) {
        GameLaunch launch;
        launch.dev = dev;
        TestWorld tw(2);
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
        auto& assets = tw->Service<ks::AssetRegistry>();
        // The file is shipped either way; only a development launch has the loader that reads it.
        EXPECT_TRUE(assets.Has(kRagdollRaceKey));
        EXPECT_EQ(FindLoader(tw) != nullptr, dev);
        GameManager::Instance->StartGameFromTut();
        tw.Seconds(5);
        EXPECT_FALSE(assets.IsLoaded(kRagdollRaceKey)) << "dev " << dev;
        EXPECT_EQ(PlayerHumanBase::Instance.get(), nullptr);
    }
}

TEST(RagdollRace, ItsPlayerWinsTheLightRaceAtTheFinishLine) {
    GameLaunch launch;
    launch.dev = true;
    TestWorld tw(3);
    LoadGameScene(tw.world(), launch);
    tw.Frames(3);
    RagdollRaceLoader* loader = FindLoader(tw);
    ASSERT_NE(loader, nullptr);
    loader->ShowRagdollRace();
    tw.Frames(4);
    ASSERT_TRUE(loader->IsShown());
    CharacterHumanManager* crowd = CharacterHumanManager::GetInstance();
    ASSERT_NE(crowd, nullptr);
    ASSERT_EQ(crowd->allCharacters.size(), 12u) << "the race file holds the player and eleven bots";
    PlayerHumanBase* player = PlayerHumanBase::Instance.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->joyInput.get(), loader->joystick.get());
    EXPECT_NE(player->joyInput.get(), nullptr);
    // Twelve: two in the front row beside the player, nine behind.
    for (size_t i = 1; i < crowd->allCharacters.size(); ++i)
        EXPECT_NEAR(crowd->allCharacters[i]->transform().position().z, i <= 2 ? 0.0f : -1.0f,
                    0.02f);

    GameManager* gm = GameManager::Instance.get();
    gm->StartGameFromTut();
    tw.Frames(2);
    loader->ShowRagdollRace();  // the main crowd stays away from this race
    EXPECT_EQ(ShownMainContestants(), 0);
    tw->Service<ks::Input>().SetJoystickOverride(true, {0, 1});
    for (int f = 0; f < 60 * 45 && !player->isWin; ++f) tw.Frame();
    EXPECT_TRUE(player->isWin) << "at z " << player->transform().position().z;
    EXPECT_TRUE(gm->isWin);
    float furthestBot = -1;
    for (const auto& ref : crowd->allCharacters)
        if (ref.get() != player) furthestBot = std::max(furthestBot, ref->transform().position().z);
    EXPECT_GT(furthestBot, 3) << "the bots walked the course too";
    tw.Seconds(3);
    EXPECT_EQ(player->ragdollRig->state(), ks::RagdollState::Alive);
    EXPECT_GT(player->ragdollRig->BonePosition(ks::RagdollBone::Head).y, 1.4f);
}

// The ragdoll race's own launch: the race is on the course from the start (nobody asks for it),
// its player wins at the finish through the game manager, and a player knocked out by key D
// has lost, once, through the game manager's lose flow; the bodies drawn are people.
TEST(RagdollRace, ItsOwnLaunchShowsItAndKeyDReportsTheLoss) {
    GameLaunch launch;
    launch.ragdollRace = true;
    TestWorld tw(4);
    LoadGameScene(tw.world(), launch);
    tw.Frames(6);
    RagdollRaceLoader* loader = FindLoader(tw);
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->IsShown());
    EXPECT_EQ(ShownMainContestants(), 0);
    PlayerHumanBase* player = PlayerHumanBase::Instance.get();
    ASSERT_NE(player, nullptr);
    std::vector<RagdollSkin*> skins;
    player->gameObject().GetComponentsInChildren(skins);
    ASSERT_EQ(skins.size(), 1u);
    RagdollSkin* skin = skins.front();
    ASSERT_NE(skin->body.get(), nullptr);
    EXPECT_FALSE(skin->onRig()) << "standing, the body plays its clips";

    GameManager* gm = GameManager::Instance.get();
    gm->StartGameFromTut();
    tw.Seconds(1);
    tw->Service<ks::Input>().SetKey(ks::Key::D, true);
    tw.Frame();
    tw->Service<ks::Input>().SetKey(ks::Key::D, false);
    tw.Seconds(4);
    EXPECT_EQ(player->ragdollRig->state(), ks::RagdollState::Dead);
    EXPECT_TRUE(skin->onRig()) << "a dead body is drawn where the rig lies";
    EXPECT_FALSE(player->isWin);
    int reported = 0;
    for (const ks::LogLine& line : ks::Log::Peek())
        if (line.text == "RagdollRaceLoader: the ragdoll player is down; the race is lost")
            ++reported;
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(gm->isGameOver);
    ASSERT_NE(gm->losePopup.get(), nullptr);
    EXPECT_TRUE(gm->losePopup->activeInHierarchy()) << "the lose popup is up";
}

}  // namespace
