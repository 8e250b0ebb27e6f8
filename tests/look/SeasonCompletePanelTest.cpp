// The season-complete screen in the real scene: it opens with the win popup of a season's last
// mode only, tells the season and the coins it earned, and NEXT SEASON goes on as NEXT does.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "look/SeasonCompletePanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

class SeasonCompleteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), GameLaunch{});
        tw.Frames(2);
        gm = GameManager::Instance.get();
        tw->ForEachObject([this](ks::GameObject& o) {
            if (auto* p = o.GetComponent<SeasonCompletePanel>()) panel = p;
        });
        ASSERT_TRUE(gm && panel);
    }
    void WinAndWaitForThePopup() {
        gm->ShowWin();
        tw.Seconds(gm->delayShowWin + 0.2);
        ASSERT_TRUE(gm->winPopup->activeInHierarchy());
    }
    ks::test::TestWorld tw;
    GameManager* gm = nullptr;
    SeasonCompletePanel* panel = nullptr;
};

TEST_F(SeasonCompleteTest, OnlyTheSeasonsLastWinOpensItAndNextSeasonGoesOn) {
    const int season = gm->GetSeasonIndex();
    const int coins = gm->GetCurrentCoin();
    WinAndWaitForThePopup();
    EXPECT_FALSE(panel->shown()) << "a mode won mid-season has only its popup";
    gm->NextMatch();
    tw.Frames(3);

    gm->modeIndex = gm->modeNum - 1;  // straight to the season's last mode
    WinAndWaitForThePopup();
    ASSERT_TRUE(panel->shown());
    EXPECT_EQ(panel->title->text, "Season " + std::to_string(season));
    EXPECT_EQ(panel->coinsText->text, "+" + std::to_string(gm->GetCurrentCoin() - coins));
    EXPECT_EQ(gm->GetSeasonIndex(), season + 1);

    panel->NextSeason();
    tw.Frames(3);
    EXPECT_FALSE(panel->shown());
    EXPECT_FALSE(gm->winPopup->activeInHierarchy()) << "NEXT SEASON closes the popup as NEXT does";
    EXPECT_EQ(gm->modeIndex, 0);
}

TEST_F(SeasonCompleteTest, ClosingThePopupAnyOtherWayClosesItToo) {
    gm->modeIndex = gm->modeNum - 1;
    WinAndWaitForThePopup();
    ASSERT_TRUE(panel->shown());
    gm->NextMatch();  // the popup's own NEXT, as the autopilot presses it
    tw.Frames(3);
    EXPECT_FALSE(panel->shown());
}

}  // namespace
