// The ads manager in the real scene with the shipped local ad network: the lose-frequency rule,
// the rewarded paths and the time scale.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/core/World.h"
#include "platform/services/InterfaceReachability.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "support/TestWorld.h"

namespace {

class AdsManagerTest : public ::testing::Test {
  protected:
    void Load(int season) {
        LoadGameScene(tw.world(), GameLaunch{});
        tw.Seconds(2);  // SDK initialised, ads loaded
        gm = GameManager::Instance.get();
        ads = AdsManager::Instance.get();
        ASSERT_TRUE(gm && ads);
        gm->SetSeasonIndex(season);
    }
    ks::LocalAdNetwork& network() { return tw->Service<ks::Services>().adNetwork(); }
    bool InterstitialUp() { return network().overlay().kind == ks::AdOverlayKind::Interstitial; }
    void CloseAd() {
        network().ViewerClose();
        tw.Frames(3);
    }

    ks::test::TestWorld tw;
    GameManager* gm = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, SeasonsOneAndTwoNeverShowOrCount) {
    for (int season : {1, 2}) {
        Load(season);
        tw.Seconds(60);
        ads->CheckAndShowInterstitial();
        ads->ShowInterstitialImmediate();
        tw.Frames(2);
        EXPECT_FALSE(InterstitialUp()) << season;
        EXPECT_EQ(ads->intersAdsToCounter, 0) << season;
    }
}

TEST_F(AdsManagerTest, SeasonThreeRuleCountsThreeRetriesOrFortyFiveSeconds) {
    Load(3);
    // The first counted retry is timed from the start of the game (2 s ago).
    ads->CheckAndShowInterstitial();
    tw.Frames(2);
    EXPECT_FALSE(InterstitialUp());
    EXPECT_EQ(ads->intersAdsToCounter, 1);
    tw.Seconds(10);
    ads->CheckAndShowInterstitial();
    tw.Frames(2);
    EXPECT_FALSE(InterstitialUp());
    tw.Seconds(10);
    ads->CheckAndShowInterstitial();  // third retry: due by count
    tw.Frames(2);
    EXPECT_TRUE(InterstitialUp());
    EXPECT_EQ(tw->time().timeScale(), 0.0f);
    EXPECT_EQ(ads->intersAdsToCounter, 0);
    CloseAd();
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
    tw.Seconds(46);
    ads->CheckAndShowInterstitial();  // first retry after a long gap: due by time
    tw.Frames(2);
    EXPECT_TRUE(InterstitialUp());
    CloseAd();
}

TEST_F(AdsManagerTest, FirstRetryLateAfterStartShowsOne) {
    Load(3);
    tw.Seconds(45);
    ads->CheckAndShowInterstitial();
    tw.Frames(2);
    EXPECT_TRUE(InterstitialUp());
    CloseAd();
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, ReadyRewardedVideoSkipsOnceAFrameAfterTheReward) {
    Load(1);
    gm->ShowLose();
    tw.Seconds(2);
    gm->SkipLevel();
    tw.Frames(2);
    ASSERT_EQ(network().overlay().kind, ks::AdOverlayKind::Rewarded);
    EXPECT_EQ(tw->time().timeScale(), 1.0f);  // a ready video leaves the time alone
    network().ViewerWatch();
    tw.Frames(4);
    EXPECT_EQ(gm->modeIndex, 1);
    EXPECT_EQ(ads->intersAdsToCounter, 0);
    // A late second reward for the same video pays nothing.
    ads->OnRewardedAdReceivedReward("", {}, {});
    tw.Frames(3);
    EXPECT_EQ(gm->modeIndex, 1);
}

// A second skip while the first video is up loads another, whose show fails because the screen
// is taken: the video on screen still pays when it is watched.
TEST_F(AdsManagerTest, AFailedSecondShowDoesNotCancelTheVideoOnScreen) {
    Load(1);
    gm->ShowLose();
    tw.Seconds(2);
    gm->SkipLevel();
    tw.Frames(2);
    ASSERT_EQ(network().overlay().kind, ks::AdOverlayKind::Rewarded);
    gm->SkipLevel();  // nothing ready: a load and the real-time wait, then a failed show
    tw.Seconds(2);
    EXPECT_TRUE(ks::test::TestWorld::Logged(
        "Rewarded ad failed to display with error code: DisplayFailed"));
    ASSERT_EQ(network().overlay().kind, ks::AdOverlayKind::Rewarded);
    network().ViewerWatch();
    tw.Frames(4);
    EXPECT_EQ(gm->modeIndex, 1);
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, OfflineWithNothingLoadedShowsTheConnectionText) {
    Load(1);
    network().SetFill(0);
    network().LoadRewardedAd(ads->adsUnitInfo->RewardedAdUnitId);
    tw->Service<ks::Services>().interfaceReachability().SetOverride(false);
    // Spend the loaded video first so that nothing is ready.
    gm->SkipLevel();
    tw.Frames(2);
    network().ViewerClose();
    tw.Seconds(2);
    gm->SkipLevel();
    tw.Frames(2);
    EXPECT_FALSE(tw->Find("Canvas/RequestingAdsBanner")->activeSelf());
    EXPECT_EQ(tw->Find("Canvas/ConfirmPopup/Content")->GetComponent<ks::Text>()->text,
              "You have not internet connection.\nPlease turn on the internet to try again!");
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, WaitTimesOutAfterThreeRealSecondsWhileTimeIsStopped) {
    Load(1);
    network().SetFill(0);
    gm->SkipLevel();  // spend the loaded video
    tw.Frames(2);
    network().ViewerClose();
    tw.Seconds(2);
    gm->SkipLevel();
    tw.Frames(1);
    EXPECT_TRUE(tw->Find("Canvas/RequestingAdsBanner")->activeSelf());
    EXPECT_EQ(tw->time().timeScale(), 0.0f);
    tw.Seconds(2.8);
    EXPECT_TRUE(tw->Find("Canvas/RequestingAdsBanner")->activeSelf());
    tw.Seconds(0.4);
    EXPECT_FALSE(tw->Find("Canvas/RequestingAdsBanner")->activeSelf());
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
    EXPECT_EQ(tw->Find("Canvas/ConfirmPopup/Content")->GetComponent<ks::Text>()->text,
              "Can't load ads at the moment.\nPlease try again later!");
}

// After a development reload the new managers subscribe to an SDK that is already initialised:
// they must still set up every format, or an interstitial freezes the game and a watched video
// pays nothing.
TEST_F(AdsManagerTest, AReloadedSceneStillGetsEveryAdPath) {
    Load(3);
    tw->ReloadScene();
    tw.Seconds(2);
    gm = GameManager::Instance.get();
    ads = AdsManager::Instance.get();
    ASSERT_TRUE(gm && ads);
    ASSERT_TRUE(ads->IntersLoaded());
    gm->SetSeasonIndex(3);
    ads->ShowInterstitialImmediate();
    tw.Frames(2);
    ASSERT_TRUE(InterstitialUp());
    EXPECT_EQ(tw->time().timeScale(), 0.0f);
    CloseAd();
    EXPECT_EQ(tw->time().timeScale(), 1.0f);

    gm->ShowLose();
    tw.Seconds(2);
    gm->SkipLevel();
    tw.Frames(2);
    ASSERT_EQ(network().overlay().kind, ks::AdOverlayKind::Rewarded);
    network().ViewerWatch();
    tw.Frames(4);
    EXPECT_EQ(gm->modeIndex, 1);
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
    EXPECT_TRUE(ads->isBannerShowing);
}

}  // namespace
