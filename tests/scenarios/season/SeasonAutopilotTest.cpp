// A whole season in the real scene under the autopilot, as `--autopilot` plays it: the light
// mode, the candy and the bridge are won in turn, the ads closed, and the season steps on.
#include <gtest/gtest.h>

#include "autoplay/PlayByPlay.h"
#include "autoplay/SeasonAutopilot.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

TEST(SeasonAutopilot, WinsAWholeSeasonWithAFixedSeed) {
    ks::test::TestWorld tw(5);
    GameLaunch launch;
    launch.autopilot = true;
    launch.playByPlay = true;
    LoadGameScene(tw.world(), launch);
    tw.Frames(3);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    const int season = gm->seasonIndex;
    auto* pilot = tw->Find("World/SeasonAutopilot")->GetComponent<SeasonAutopilot>();
    auto* account = tw->Find("World/PlayByPlay")->GetComponent<PlayByPlay>();
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(pilot->IsOn());
    // Each mode takes well under a minute of game time; the popups and ads a few seconds.
    for (int i = 0; i < 400 && !account->finished; ++i) tw.Seconds(0.5);
    EXPECT_TRUE(account->finished);
    EXPECT_EQ(gm->seasonIndex, season + 1);
    EXPECT_EQ(gm->modeIndex, 0);
    EXPECT_EQ(account->results, 3) << "three modes, three wins, no retry";
    EXPECT_EQ(pilot->lossesSeen, 0);
    EXPECT_EQ(pilot->winsSeen, 2) << "NEXT pressed after the light and the candy";
    EXPECT_TRUE(gm->winPopup->activeInHierarchy()) << "the account ends on the bridge's win";
    EXPECT_TRUE(PlayByPlay::AnyFinished(tw.world()));
}

}  // namespace
