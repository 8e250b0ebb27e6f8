// The season flow through the game manager in the real scene, with tiny templates standing in
// for the modes; the countdown; the camera scaler.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "gameflow/ScaleCamera.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/VirtualCamera.h"
#include "platform/storage/SettingsService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shared/SavedKeys.h"
#include "support/TestWorld.h"

namespace {

// Runs the real game scene in a world of its own for each fixture test, swaps the mode templates
// for empty named objects, and calls the game manager directly instead of playing. Load comes
// before any use of gm; stored values that the manager should find at its start go into store()
// before Load. Time moves only when a test steps frames or seconds, so delays and countdown ticks
// can be checked at chosen moments. The index in this array is the mode index.
const char* kModeKeys[] = {"Assets/Prefabs/Mode/Mode0.prefab", "Assets/Prefabs/Mode/Mode1.prefab",
                           "Assets/Prefabs/Mode/Mode2.prefab"};

// Every test gets a new fixture, so changes to the world, launch data or manager fields do not
// carry over.
class GameFlowTest : public ::testing::Test {
  protected:
    // Registers templates for the first `modes` entries and unregisters the rest, so Load(1)
    // leaves modes 1 and 2 unable to load. The screen size must be in launch before the scene
    // loads. The default 1080 by 1920 is 9:16.
    void Load(int modes = 3, int width = 1080, int height = 1920) {
        launch.screenWidth = width;
        launch.screenHeight = height;
        LoadGameScene(tw.world(), launch);
        // After the scene, so the test templates replace whatever the content registered.
        auto& assets = tw->Service<ks::AssetRegistry>();
        for (int i = 0; i < 3; ++i) {
            // Captured by copy below, because the template may be created after this loop's string
            // is gone.
            const std::string name = "TestMode" + std::to_string(i);
            if (i < modes)
                assets.Register(kModeKeys[i],
                                [name](ks::World& w) { return w.CreateObject(name); });
            else
                assets.Unregister(kModeKeys[i]);
        }
        tw.Frames(3);
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
    }
    ks::SettingsStore& store() { return tw->Service<ks::SettingsService>().store(); }
    std::string Label(const char* path) { return tw->Find(path)->GetComponent<ks::Text>()->text; }
    // False means either hidden, possibly through a parent, or not found at all, so a false result
    // alone does not prove that the object exists.
    bool Active(const char* name) {
        std::vector<ks::GameObject*> found;
        tw->FindAll(name, found);
        return !found.empty() && found.front()->activeInHierarchy();
    }
    std::string CurrentMode() { return gm->currentModeObj ? gm->currentModeObj->name() : "none"; }
    // One whole won mode: ShowWin moves the progress on, the wait runs just past the popup delay,
    // and NextMatch brings up the next mode, with a few frames for it to load.
    void Win() {
        gm->ShowWin();
        tw.Seconds(gm->delayShowWin + 0.1);
        gm->NextMatch();
        tw.Frames(3);
    }

    ks::test::TestWorld tw;
    GameLaunch launch;
    // Borrowed from the singleton, not owned; null until Load has run.
    GameManager* gm = nullptr;
};

TEST_F(GameFlowTest, FreshInstallStartsSeasonOneAndShowsModeZero) {
    Load();
    EXPECT_EQ(gm->GetSeasonIndex(), 1);
    EXPECT_EQ(gm->GetCurrentCoin(), 0);
    EXPECT_EQ(Label("Canvas/SeasonText"), "Season 1");
    EXPECT_EQ(CurrentMode(), "TestMode0");
    EXPECT_EQ(tw->time().targetFrameRate(), 60);
}

TEST_F(GameFlowTest, WinsStepThroughTheSeasonAndSetTheReviewFlagOnce) {
    Load();
    Win();
    EXPECT_EQ(gm->modeIndex, 1);
    EXPECT_EQ(CurrentMode(), "TestMode1");
    Win();
    // Two of the season's three modes are won here, so the flag must still be down.
    EXPECT_FALSE(gm->isShowInAppReview);
    gm->ShowWin();  // the last mode of season 1
    // Checked with no frame in between: ShowWin itself steps and stores the season, resets the
    // mode index and pays the coins, without waiting for the popup. Three wins at 1000 each give
    // 3000.
    EXPECT_EQ(gm->GetSeasonIndex(), 2);
    EXPECT_EQ(store().GetInt(SavedKeys::Season), 2);
    EXPECT_EQ(gm->modeIndex, 0);
    EXPECT_TRUE(gm->isShowInAppReview);
    EXPECT_EQ(gm->GetCurrentCoin(), 3000);
    EXPECT_EQ(store().GetInt(SavedKeys::CurrentCoin), 3000);
    tw.Seconds(gm->delayShowWin + 0.1);
    gm->NextMatch();
    tw.Seconds(1);
    EXPECT_EQ(CurrentMode(), "TestMode0");
    EXPECT_EQ(gm->modesSpawned.size(), 3u);  // mode 0 reused, not loaded again
    EXPECT_TRUE(ks::test::TestWorld::Logged("show review"));
}

TEST_F(GameFlowTest, LoseDuringTheWinDelayDoesNothingAndOverlayIsTransparentUntilThePopup) {
    Load();
    gm->ShowWin();
    auto* overlay = gm->winloseParent.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(overlay->color.a, 0.0f);
    tw.Seconds(0.5);
    // Arrives half a second into the win delay, and must not turn the win into a loss.
    gm->ShowLose();
    EXPECT_FALSE(gm->isGameOver);
    tw.Seconds(gm->delayShowWin);
    EXPECT_TRUE(Active("Canvas/WinLoseParent/WinPopup"));
    EXPECT_FALSE(Active("Canvas/WinLoseParent/LosePopup"));
    EXPECT_FLOAT_EQ(overlay->color.a, gm->winloseParentColor.a);
}

TEST_F(GameFlowTest, RetryGoesBackToModeZeroKeepingSeasonAndCoins) {
    Load();
    Win();
    Win();
    gm->ShowLose();
    gm->ShowWin();  // ignored after a loss
    EXPECT_FALSE(gm->isWin);
    tw.Seconds(gm->delayShowLose + 0.1);
    EXPECT_TRUE(Active("Canvas/WinLoseParent/LosePopup"));
    gm->Replay();
    tw.Frames(2);
    EXPECT_EQ(gm->modeIndex, 0);
    EXPECT_EQ(CurrentMode(), "TestMode0");
    EXPECT_EQ(gm->GetSeasonIndex(), 1);
    // The two wins before the loss paid 1000 each, and the retry takes nothing back.
    EXPECT_EQ(gm->GetCurrentCoin(), 2000);
    EXPECT_FALSE(Active("Canvas/WinLoseParent/LosePopup"));
}

TEST_F(GameFlowTest, TheTutorialHintSpeaksOfTheModeItComesBefore) {
    Load();
    const char* hint = "Canvas/TutorialText/Hint";
    // The test templates are empty objects, so the hint's words cannot come from them.
    EXPECT_NE(Label(hint).find("run"), std::string::npos) << Label(hint);
    Win();
    EXPECT_NE(Label(hint).find("candy"), std::string::npos) << Label(hint);
    Win();
    EXPECT_NE(Label(hint).find("glass"), std::string::npos) << Label(hint);
    // A retry shows the overlay before it sets the mode back to the first one.
    gm->ShowLose();
    tw.Seconds(gm->delayShowLose + 0.1);
    gm->Replay();
    tw.Frames(2);
    EXPECT_NE(Label(hint).find("run"), std::string::npos) << Label(hint);
}

TEST_F(GameFlowTest, SkipFromTheLastModeStepsTheSeasonWithoutCoins) {
    Load();
    // Set directly rather than by two wins, so the coins are still 0 and any payment by the skip
    // would show.
    gm->modeIndex = 2;
    gm->ShowLose();
    gm->SkipLevelSuccess();
    EXPECT_EQ(gm->GetCurrentCoin(), 0);
    EXPECT_EQ(gm->GetSeasonIndex(), 2);
    EXPECT_EQ(gm->modeIndex, 0);
    EXPECT_FALSE(gm->isWin);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_TRUE(gm->isShowInAppReview);
}

TEST_F(GameFlowTest, MissingTemplateShowsNothingAndLoadsAgainOnTheNextRequest) {
    Load(1);
    Win();  // mode 1 has no template
    // A failed load adds no entry to the list, and the mode just finished is hidden all the same.
    EXPECT_EQ(gm->modesSpawned.size(), 1u);
    EXPECT_FALSE(gm->modesSpawned[0]->activeSelf());
    EXPECT_TRUE(
        ks::test::TestWorld::Logged("Mode template failed to load: " + std::string(kModeKeys[1])));
    tw->Service<ks::AssetRegistry>().Register(kModeKeys[1],
                                              [](ks::World& w) { return w.CreateObject("Late"); });
    // The mode index is still 1, so this asks for the same template again; the earlier failure
    // must not be remembered.
    gm->SpawnNextMode();
    tw.Frames(3);
    EXPECT_EQ(CurrentMode(), "Late");
}

TEST_F(GameFlowTest, StoredSeasonBelowOneStartsAtOneAndNegativeCoinsAreKept) {
    // Stored before Load because the manager takes these values over when it starts.
    store().SetInt(SavedKeys::Season, -4);
    store().SetInt(SavedKeys::CurrentCoin, -50);
    Load();
    EXPECT_EQ(gm->GetSeasonIndex(), 1);
    EXPECT_EQ(gm->GetCurrentCoin(), -50);
}

// At the top the season and the development mode control stay where they are, as the coins
// do: a wrapped season would be stored negative and reset to 1 at the next start.
TEST_F(GameFlowTest, TheSeasonAndTheModeIndexSaturateAtTheTop) {
    store().SetInt(SavedKeys::Season, INT_MAX);
    Load(1);
    // With one mode in the season every win is the last one, so this win tries to raise the season
    // past INT_MAX.
    gm->modeNum = 1;
    Win();
    EXPECT_EQ(gm->GetSeasonIndex(), INT_MAX);
    EXPECT_EQ(store().GetInt(SavedKeys::Season, 0), INT_MAX);
    gm->WinAll();
    EXPECT_EQ(gm->GetSeasonIndex(), INT_MAX);
    gm->modeIndex = INT_MAX;
    gm->WinMode();
    EXPECT_EQ(gm->modeIndex, INT_MAX);
}

// A development jump two modes ahead loads the mode in between (hidden) and shows the one asked
// for, so that element i of the spawned list stays mode i.
TEST_F(GameFlowTest, AJumpPastAnUnloadedModeLoadsTheModesInBetween) {
    Load();
    gm->WinMode();
    gm->WinMode();
    gm->SpawnNextMode();
    // Twice the usual three frames, as two modes have to load.
    tw.Frames(6);
    ASSERT_EQ(gm->modesSpawned.size(), 3u);
    EXPECT_EQ(CurrentMode(), "TestMode2");
    EXPECT_EQ(gm->modesSpawned[1]->name(), "TestMode1");
    EXPECT_FALSE(gm->modesSpawned[1]->activeSelf());
    EXPECT_FALSE(gm->modesSpawned[0]->activeSelf());
    EXPECT_TRUE(ks::test::TestWorld::Logged("Mode 2 is not loaded: loading mode 1 on the way"));
}

// ---- countdown ----------------------------------------------------------------------------

TEST(CountdownFormat, MinutesAndSecondsWithHoursDropped) {
    // Only minutes within the hour are shown: 3605 s is 1 h 0 min 5 s and gives 00:05, while 75 s
    // is 1 min 15 s and gives 01:15.
    const std::pair<int, const char*> cases[] = {
        {75, "01:15"}, {9, "00:09"}, {0, "00:00"}, {3605, "00:05"}, {600, "10:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(GameManager::FormatTime(seconds), text) << seconds;
}

TEST_F(GameFlowTest, CountdownFromThreeTicksDownAndCallsBackAfterFourSeconds) {
    Load();
    std::vector<std::string> shown;
    int called = 0;
    gm->timeRemaining = 3;
    gm->CountdownPlayGame([&] { ++called; });
    for (int i = 0; i < 5 * 60; ++i) {
        const std::string& t = gm->countdownUiText->text;
        // Keeps changes only, so 300 frames shrink to the sequence of texts. The first is read
        // before any frame has run, so the start itself must already show 00:03.
        if (shown.empty() || shown.back() != t) shown.push_back(t);
        // At i = 239 only 239 frames have run, one short of four seconds. From 3 the clock takes
        // four ticks, to 2, 1, 0 and then -1, and the callback belongs to the last one.
        if (i == 4 * 60 - 1) {
            EXPECT_EQ(called, 0);
        }
        tw.Frame();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00"}));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(gm->timeRemaining, -1);
}

TEST_F(GameFlowTest, ResetMidwayShowsTheModesNameAndNeverCallsBack) {
    Load();
    int called = 0;
    gm->timeRemaining = 60;
    gm->CountdownPlayGame([&] { ++called; });
    // Fifty ticks take 60 down to 10; the extra half second keeps the check away from a tick's
    // edge.
    tw.Seconds(50.5);
    EXPECT_EQ(gm->countdownUiText->text, "00:10");
    ASSERT_NE(gm->countdownAudio.get(), nullptr);  // the ten-second sound started
    // Taken before the reset, so the source can still be checked if the reset clears the field.
    auto* audio = gm->countdownAudio.get();
    gm->ResetBlackboardTime();
    EXPECT_EQ(gm->countdownUiText->text, "RACE");
    EXPECT_FALSE(audio->isPlaying());
    // Reaches 65.5 s in total, past the 61 s at which an unstopped countdown from 60 would have
    // called back.
    tw.Seconds(15);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(gm->countdownUiText->text, "RACE");
}

// A second start while the clock runs replaces it: the old routine would otherwise tick on at
// double speed, out of the reset's reach.
TEST_F(GameFlowTest, ASecondCountdownStartReplacesTheRunningOne) {
    Load();
    int first = 0, second = 0;
    gm->timeRemaining = 30;
    gm->CountdownPlayGame([&] { ++first; });
    // Stops between two ticks, with the first countdown still under way.
    tw.Seconds(2.5);
    gm->timeRemaining = 30;
    gm->CountdownPlayGame([&] { ++second; });
    tw.Seconds(10);
    EXPECT_EQ(gm->countdownUiText->text, "00:20");  // one tick a second, not two
    gm->ResetBlackboardTime();
    // Longer than the 20 s left on the clock, so a routine that survived the reset would have
    // called back by now.
    tw.Seconds(40);
    EXPECT_EQ(gm->countdownUiText->text, "RACE");
    EXPECT_EQ(first + second, 0);
}

// ---- camera -------------------------------------------------------------------------------

TEST_F(GameFlowTest, TallScreenScalesTheFieldOfView) {
    Load(3, 1080, 2340);
    // 0.5625 is 9/16 and 1080/2340 is about 0.4615, so the scaler is 1.21875; a field of view of
    // 40 then becomes 48.75.
    EXPECT_NEAR(ScaleCamera::scaler, 0.5625f / (1080.0f / 2340.0f), 1e-4);
    gm->SettingCameraView(ks::Vec3(0, 5, -5), ks::Vec3(30, 0, 0), 40);
    EXPECT_NEAR(gm->cmCam->fieldOfView, 48.75f, 0.01f);
}

TEST_F(GameFlowTest, NineBySixteenIsUnscaledAndTimedMoveCallsBackOnce) {
    Load();
    EXPECT_FLOAT_EQ(ScaleCamera::scaler, 1.0f);
    int called = 0;
    CameraTransform pose{ks::Vec3(1, 2, 3), ks::Vec3(10, 20, 0), 50, 0.5f};
    gm->SettingCameraView(pose, [&] { ++called; });
    tw.Seconds(1);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(gm->cmCam->fieldOfView, 50);
    // The pose's first vector ends up as the camera's follow offset, hence z = 3.
    EXPECT_NEAR(gm->cmCam->followOffset.z, 3, 1e-4);
}

}  // namespace
