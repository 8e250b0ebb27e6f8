// The player's elimination in the real scene: the hit flashes the screen, or pulses a border with
// "reduce flashing" on; the slow beat slows the clock only where it is turned on, gives it back
// after its real time, and leaves a pause that came meanwhile alone.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "look/ShotFeedback.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/storage/SettingsService.h"
#include "platform/ui/Image.h"
#include "shared/SavedKeys.h"
#include "support/TestWorld.h"

namespace {

class ShotFeedbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), GameLaunch{});
        tw.Frames(2);
        tw->ForEachObject([this](ks::GameObject& o) {
            if (auto* f = o.GetComponent<ShotFeedback>()) feedback = f;
        });
        ASSERT_NE(feedback, nullptr);
    }
    void ReduceFlashing(bool on) {
        tw->Service<ks::SettingsService>().store().SetInt(SavedKeys::ReduceFlashing, on ? 1 : 0);
    }
    bool Shown(const ks::Ref<ks::GameObject>& o) { return o.get() && o->activeSelf(); }
    bool WashShown() { return feedback->flash.get() && feedback->flash->gameObject().activeSelf(); }
    ks::test::TestWorld tw;
    ShotFeedback* feedback = nullptr;
};

struct FlashCase {
    bool reduceFlashing;
    bool wash, border;
};

TEST_F(ShotFeedbackTest, TheHitFlashesOrPulsesABorderAndThenClears) {
    const FlashCase cases[] = {{false, true, false}, {true, false, true}};
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(c.reduceFlashing ? "reduce flashing" : "full flash");
        ReduceFlashing(c.reduceFlashing);
        feedback->OnShotLanded();
        tw.Frames(2);
        EXPECT_EQ(WashShown(), c.wash);
        EXPECT_EQ(Shown(feedback->border), c.border);
        tw.Seconds(feedback->flashSeconds + 0.1);
        EXPECT_FALSE(WashShown());
        EXPECT_FALSE(Shown(feedback->border));
    }
}

TEST_F(ShotFeedbackTest, TheSlowBeatOnlyWhereItIsOnAndNeverOverAPause) {
    ks::Time& time = tw->time();
    ASSERT_FALSE(feedback->slowMotion) << "the headless scene keeps its clock exact";
    feedback->OnShotFired();
    EXPECT_FLOAT_EQ(time.timeScale(), 1);

    feedback->slowMotion = true;
    feedback->OnShotFired();
    EXPECT_FLOAT_EQ(time.timeScale(), feedback->slowTimeScale);
    tw.Seconds(feedback->slowSeconds + 0.1);  // real seconds: one frame is 1/60 s of real time
    EXPECT_FLOAT_EQ(time.timeScale(), 1) << "full speed again after the beat";

    feedback->OnShotFired();
    time.SetTimeScale(0);  // an ad pauses the game during the beat
    tw.Seconds(feedback->slowSeconds + 0.1);
    EXPECT_FLOAT_EQ(time.timeScale(), 0) << "the pause is someone else's to end";
    time.SetTimeScale(1);
}

}  // namespace
