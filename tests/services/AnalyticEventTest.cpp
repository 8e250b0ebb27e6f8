// Analytics events as the season sends them: exact names, the mode suffix of the mode played,
// their order, and a test build that logs every event locally but sends none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/log/Log.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"
#include "services/AnalyticEvent.h"
#include "shared/EventID.h"
#include "support/TestWorld.h"

namespace {

using Names = std::vector<std::string>;

class AnalyticEventTest : public ::testing::Test {
  protected:
    void Load(bool testBuild) {
        launch.testBuild = testBuild;
        LoadGameScene(tw.world(), launch);
        auto& assets = tw->Service<ks::AssetRegistry>();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "TestMode" + std::to_string(i);
            assets.Register("Assets/Prefabs/Mode/Mode" + std::to_string(i) + ".prefab",
                            [name](ks::World& w) { return w.CreateObject(name); });
        }
        tw.Frames(3);
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        Sent();  // start from a clean slate
    }
    Names Sent() { return tw->Service<ks::Services>().localAnalytics().TakeRecentNames(); }
    // A win, its popup, and on to the next mode.
    void WinAndGoOn() {
        gm->ShowWin();
        tw.Seconds(gm->delayShowWin + 0.1);
        gm->NextMatch();
        tw.Frames(3);
    }
    void PlaySeason() {
        GameEvents(tw.world()).Post(nullptr, EventID::StartMove);  // the light race starts
        WinAndGoOn();                                              // light won
        gm->ShowLose();                                            // candy lost
        tw.Seconds(gm->delayShowLose + 0.1);
        gm->Replay();  // back to the light mode
        tw.Frames(3);
        gm->ShowLose();
        tw.Seconds(gm->delayShowLose + 0.1);
        gm->SkipLevelSuccess();  // a watched video skips the lost light mode
        tw.Frames(3);
    }

    ks::test::TestWorld tw;
    GameLaunch launch;
    GameManager* gm = nullptr;
};

TEST_F(AnalyticEventTest, NamesCarryThePlayedModeInTheOrderSent) {
    Load(false);
    PlaySeason();
    const Names expected = {"PLAY_Light", "WIN_Light", "LOSE_Candy",         "BUTTON_RETRY_CLICKED",
                            "LOSE_Light", "WIN_Light", "BUTTON_NEXT_CLICKED"};
    EXPECT_EQ(Sent(), expected);
}

TEST_F(AnalyticEventTest, TestBuildLogsEveryEventButSendsNone) {
    Load(true);
    ks::Log::ClearCapture();
    PlaySeason();
    EXPECT_TRUE(Sent().empty());
    for (const char* name :
         {"PLAY_Light", "WIN_Light", "LOSE_Candy", "BUTTON_RETRY_CLICKED", "BUTTON_NEXT_CLICKED"})
        EXPECT_TRUE(ks::test::TestWorld::Logged(name)) << name;
}

TEST_F(AnalyticEventTest, SuffixWithoutTextSendsNothingAndLogsNothing) {
    Load(false);
    ks::Log::ClearCapture();
    AnalyticEvent::Instance->PushEventWithSuffix(AnalyticEvents::WIN_, "");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(ks::Log::Peek().empty());
    AnalyticEvent::Instance->PushEventWithSuffix(AnalyticEvents::WIN_, "Bonus");
    EXPECT_EQ(Sent(), Names{"WIN_Bonus"});
}

}  // namespace
