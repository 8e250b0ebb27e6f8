// After a visit to the glass bridge, whose platform holds only a few of the crowd, the next
// light race runs with the whole crowd again: on a retry after losing on the bridge, and in
// the next season after winning it.
#include <gtest/gtest.h>

#include <string>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace {

int ShownContestants() {
    int shown = 0;
    for (const auto& ref : CharacterManager::Instance->allCharacters)
        if (CharacterBase* c = ref.get(); c && c->gameObject().activeInHierarchy()) shown += 1;
    return shown;
}

TEST(CrowdAfterBridge, TheNextLightRaceHasEveryContestant) {
    for (const bool winTheBridge : {false, true}) {
        GameLaunch launch;
        ks::test::TestWorld tw(4);
        ks::ControlProtocol protocol(tw.world(), [&] { tw.Frame(); });
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        const int everyone = ShownContestants();
        ASSERT_EQ(everyone, 25);
        for (int mode = 1; mode <= 2; ++mode) {
            gm->WinMode();
            gm->SpawnNextMode();
            tw.Frames(5);
        }
        ASSERT_EQ(gm->modeIndex, 2);
        tw.Seconds(1.0);
        ASSERT_LT(ShownContestants(), everyone) << "the bridge's platform holds only a few";
        if (winTheBridge) {
            gm->ShowWin();  // the bridge's end: the season moves on to its next light race
            tw.Seconds(4.0);
            gm->NextMatch();
        } else {
            gm->Replay();
        }
        tw.Frames(5);
        EXPECT_EQ(gm->modeIndex, 0);
        EXPECT_EQ(ShownContestants(), everyone) << (winTheBridge ? "next season" : "retry");
    }
}

}  // namespace
