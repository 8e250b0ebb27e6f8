// The game's canvas as a player's finger meets it: controls large enough to hit on a phone,
// and taps on the tutorial and the lose popup reaching their buttons rather than the stick
// that covers the lower half of the screen.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace {

// 48 dp on a phone whose 1080 pixels span about 411 dp.
constexpr float kMinTouchPixels = 130;

class PhoneLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
    }
    // A finger's tap at the centre of the object's rectangle, in screen pixels.
    void Tap(const std::string& path) {
        ks::GameObject* o = tw->Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        const ks::Vec2 c = o->GetComponent<ks::RectTransform>()->screenRect().center();
        for (const char* phase : {"down", "up"}) {
            const std::string line = std::string(R"({"op":"pointer","phase":")") + phase +
                                     R"(","x":)" + std::to_string(c.x) +
                                     ",\"y\":" + std::to_string(c.y) + "}";
            ASSERT_NE(protocol.Handle(line).find("\"ok\":true"), std::string::npos) << line;
            tw.Frames(2);
        }
    }
    bool Shown(const std::string& path) {
        ks::GameObject* o = tw->Find(path);
        return o && o->activeInHierarchy();
    }

    ks::test::TestWorld tw;
    GameLaunch launch;  // the 1080x1920 reference screen: screen pixels are canvas units
    ks::ControlProtocol protocol{tw.world(), [this] { tw.Frame(); }};
};

TEST_F(PhoneLayout, PlayersControlsAreAtLeastFortyEightDp) {
    int checked = 0;
    tw->ForEachObject([&](ks::GameObject& o) {
        if (!o.GetComponent<ks::Button>() && !o.GetComponent<ks::Toggle>()) return;
        // Development controls are for the team's test builds, not for players.
        for (ks::GameObject* p = &o; p; p = p->ParentObject())
            if (p->name().rfind("Develop", 0) == 0) return;
        auto* rect = o.GetComponent<ks::RectTransform>();
        ASSERT_NE(rect, nullptr) << o.name();
        const ks::Rect r = rect->screenRect();
        EXPECT_GE(r.max.x - r.min.x, kMinTouchPixels) << o.name();
        EXPECT_GE(r.max.y - r.min.y, kMinTouchPixels) << o.name();
        ++checked;
    });
    // Play, next, retry, skip, OK, cancel, the ad banner's close, four icon buttons.
    EXPECT_GE(checked, 11);
}

TEST_F(PhoneLayout, TapsOnTheTutorialAndTheLosePopupReachTheirButtons) {
    Tap("Canvas/TutorialText/TutorialButton");
    EXPECT_FALSE(Shown("Canvas/TutorialText")) << "the tap on PLAY did not start the mode";

    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    gm->ShowLose();
    tw.Seconds(2);
    ASSERT_TRUE(Shown("Canvas/WinLoseParent/LosePopup"));
    Tap("Canvas/WinLoseParent/LosePopup/RetryButton");
    EXPECT_FALSE(Shown("Canvas/WinLoseParent/LosePopup")) << "the tap on RETRY was lost";
    EXPECT_TRUE(Shown("Canvas/TutorialText"));
}

}  // namespace
