// Popups closing through their clips, the dance draw of WinSM, and the countdown's edge starts,
// in the real scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "gameflow/Popup.h"
#include "gameflow/PopupAnim.h"
#include "gameflow/WinSM.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
    }
    // Long enough for any popup clip of the scene to play out.
    void LetClipsPlay() { tw.Seconds(2.0); }

    ks::test::TestWorld tw;
    GameLaunch launch;
    GameManager* gm = nullptr;
};

TEST_F(SceneTest, MessageShownTwiceClosesWithOneConfirm) {
    gm->ShowConfirmToClose("first");
    gm->ShowConfirmToClose("second");
    ASSERT_TRUE(gm->confirmPopup);
    ks::GameObject* popup = &gm->confirmPopup->gameObject();
    tw.Frames(2);
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_EQ(gm->confirmPopup->content->text, "second");
    EXPECT_FALSE(gm->confirmPopup->cancleButton->gameObject().activeSelf());
    ASSERT_TRUE(gm->confirmPopup->confirmButton->Click());
    LetClipsPlay();
    EXPECT_FALSE(popup->activeSelf());
}

// A message that arrives while the popup is still playing its closing clip stays up until it
// is confirmed; the close that was under way is dropped.
TEST_F(SceneTest, AMessageShownWhileThePopupClosesStaysUntilConfirmed) {
    gm->ShowConfirmToClose("first");
    LetClipsPlay();
    ks::GameObject* popup = &gm->confirmPopup->gameObject();
    ASSERT_TRUE(gm->confirmPopup->confirmButton->Click());
    tw.Frames(3);  // closing, not closed yet
    ASSERT_TRUE(popup->activeSelf());
    gm->ShowConfirmToClose("second");
    LetClipsPlay();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(gm->confirmPopup->content->text, "second");
    ASSERT_TRUE(gm->confirmPopup->confirmButton->Click());
    LetClipsPlay();
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(SceneTest, CloseCallbackRunsOnceAndAFadedOverlayIsResetWhenHidden) {
    // The candy-selection popup sits on its own dimming overlay.
    ASSERT_TRUE(gm->selectCandy);
    PopupAnim* anim = gm->selectCandy.get();
    anim->gameObject().SetActive(true);
    tw.Frames(2);
    int calls = 0;
    anim->FadeInParentOverlay();
    tw.Seconds(0.5);  // the fade to alpha 0 over 0.3 s
    ASSERT_TRUE(anim->parentOverlay);
    EXPECT_NEAR(anim->parentOverlay->color.a, 0.0f, 1e-3f);
    anim->DeactiveAction(true, [&] { ++calls; });
    LetClipsPlay();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(anim->parentOverlay->gameObject().activeSelf());
    EXPECT_NEAR(anim->parentOverlay->color.a, 0.8f, 1e-4f);
    EXPECT_EQ(anim->parentOverlay->color.r, 0.0f);
    EXPECT_FALSE(anim->isParentFaded);
    // A later closing without a callback calls nothing more.
    anim->parentOverlay->gameObject().SetActive(true);
    anim->gameObject().SetActive(true);
    tw.Frames(2);
    anim->DeactiveAction(false);
    LetClipsPlay();
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneTest, CountdownFromZeroShowsZeroAndFromMinusOneCallsBackAtOnce) {
    int called = 0;
    gm->timeRemaining = 0;
    gm->CountdownPlayGame([&] { ++called; });
    EXPECT_EQ(gm->countdownUiText->text, "00:00");
    tw.Seconds(0.9);
    EXPECT_EQ(called, 0);
    tw.Seconds(0.2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(gm->timeRemaining, -1);

    gm->ResetBlackboardTime();  // shows the mode's name
    gm->timeRemaining = -1;
    gm->CountdownPlayGame([&] { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_EQ(gm->countdownUiText->text, "RACE");
}

TEST(WinSMTest, DancesAreDrawnFromOneToFiveAndReachBothEnds) {
    ks::test::TestWorld tw(9);
    auto controller = std::make_shared<ks::AnimatorController>("Dancer");
    controller->AddInt("Win");
    controller->AddState("Dance", 1.0f);
    controller->SetDefaultState("Dance");
    controller->Resolve();
    auto* animator = tw.Make("dancer")->AddComponent<ks::Animator>();
    animator->SetController(controller);
    WinSM sm;
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        if (i % 2 == 0)
            sm.OnStateExit(*animator, animator->GetCurrentStateInfo(), 0);
        else
            sm.OnStateMachineExit(*animator, "Dances", 0);
        const int dance = animator->GetInteger("Win");
        ASSERT_GE(dance, 1);
        ASSERT_LE(dance, 5);
        seen.insert(dance);
    }
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
