// A protocol click or pointer press reaches a control only where a player's tap would: not
// through a popup drawn over it, a higher canvas or a full-screen ad.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/automation/ControlProtocol.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace ks::test {
namespace {

// A 1080x1920 canvas (one unit a pixel) holding the button "Under" and the toggle "Switch".
struct ClickScene {
    // Owns the world that the pointers below point into. It comes first so that it exists before
    // the constructor body builds the canvas in it.
    TestWorld tw;
    GameObject* canvas = nullptr;
    Button* under = nullptr;
    Toggle* toggle = nullptr;
    int clicks = 0;

    ClickScene() {
        canvas = tw.Make("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        under = Rect("Under", {540, 960}, {300, 200})->gameObject().AddComponent<Button>();
        under->gameObject().AddComponent<Image>();
        // The listener captures this, so a ClickScene has to stay where it was built; a copy's
        // button would still count into the first one.
        under->onClick.AddListener([this] { ++clicks; });
        toggle = Rect("Switch", {540, 400}, {200, 100})->gameObject().AddComponent<Toggle>();
        toggle->gameObject().AddComponent<Image>();
    }

    // Places a rectangle by its centre, measured from the canvas corner because both anchors are
    // 0. "Under" at {540, 960} sized {300, 200} spans x 390 to 690 and y 860 to 1060, clear of
    // "Switch", which spans y 350 to 450. A null parent means the scene's canvas.
    RectTransform* Rect(const char* name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        auto* rt = tw.Make(name, parent ? parent : canvas)->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(center);
        return rt;
    }

    // Puts a rewarded video on screen.
    void ShowAd() {
        LocalAdNetwork& ads = tw->Service<Services>().adNetwork();
        // With no load time the ad needs only the few frames run below, not a wait on the clock.
        ads.SetLoadSeconds(0);
        ads.Initialize();
        tw.Frame();
        ads.LoadRewardedAd("r");
        tw.Frames(2);
        ads.ShowRewardedAd("r");
        // Confirms that the rewarded overlay is really up, since the ad cases mean nothing without
        // it. A failure here returns from ShowAd only.
        ASSERT_EQ(ads.overlay().kind, AdOverlayKind::Rewarded);
    }
};

struct ClickCase {
    const char* name;
    std::function<void(ClickScene&)> arrange;
    const char* path;
    const char* answer;  // the whole answer line
    int clicks;
    // The toggle starts on and each case expects it still on, so a click that slipped through to
    // it would show as false.
    bool toggleOn;
};

class ProtocolClick : public ::testing::TestWithParam<ClickCase> {};

// Arranges the scene, sends one click line and compares the answer as well as the effect, so a
// refusal that still clicked, or an ok that did nothing, fails.
TEST_P(ProtocolClick, ReachesTheControlOnlyWhereATapWould) {
    ClickScene s;
    GetParam().arrange(s);
    // Gives the arranged objects a frame in the world before the click is judged against them.
    s.tw.Frame();
    ControlProtocol protocol(s.tw.world());
    EXPECT_EQ(protocol.Handle(std::string(R"({"op":"click","path":")") + GetParam().path + "\"}"),
              GetParam().answer);
    // No frame runs after Handle, so a click must have taken effect by the time the answer is
    // returned.
    EXPECT_EQ(s.clicks, GetParam().clicks);
    EXPECT_EQ(s.toggle->isOn(), GetParam().toggleOn);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, ProtocolClick,
    ::testing::Values(
        ClickCase{"nothing_over_it", [](ClickScene&) {}, "Canvas/Under", R"({"ok":true})", 1, true},
        ClickCase{"popup_over_it",
                  [](ClickScene& s) {
                      // The popup spans the whole 1080 by 1920 canvas and is created after the
                      // button on the same canvas, so it lies on top.
                      s.Rect("Popup", {540, 960}, {1080, 1920})->gameObject().AddComponent<Image>();
                  },
                  "Canvas/Under",
                  R"({"ok":false,"error":"button at 'Canvas/Under' is covered by 'Canvas/Popup'"})",
                  0, true},
        ClickCase{
            "toggle_under_a_popup",
            [](ClickScene& s) {
                s.Rect("Popup", {540, 960}, {1080, 1920})->gameObject().AddComponent<Image>();
            },
            "Canvas/Switch",
            R"({"ok":false,"error":"toggle at 'Canvas/Switch' is covered by 'Canvas/Popup'"})", 0,
            true},
        ClickCase{"only_its_centre_covered",
                  [](ClickScene& s) {
                      // The badge spans x 480 to 600 and y 900 to 1020, leaving strips of the
                      // button free around it: 90 wide at the sides, 40 high above and below. The
                      // click must succeed, so testing the centre alone is not enough to call a
                      // control covered.
                      s.Rect("Badge", {540, 960}, {120, 120})->gameObject().AddComponent<Image>();
                  },
                  "Canvas/Under", R"({"ok":true})", 1, true},
        ClickCase{
            "a_label_over_it_lets_taps_through",
            [](ClickScene& s) {
                // As large as the popup, but a Text without an Image, which does not stop taps.
                s.Rect("Caption", {540, 960}, {1080, 1920})->gameObject().AddComponent<Text>();
            },
            "Canvas/Under", R"({"ok":true})", 1, true},
        ClickCase{
            "a_higher_canvas_over_it",
            [](ClickScene& s) {
                GameObject* top = s.tw.Make("Top");
                top->AddComponent<RectTransform>();
                top->AddComponent<Canvas>()->sortingOrder = 5;
                s.Rect("Shade", {540, 960}, {1080, 1920}, top)->gameObject().AddComponent<Image>();
            },
            "Canvas/Under",
            R"({"ok":false,"error":"button at 'Canvas/Under' is covered by 'Top/Shade'"})", 0,
            true},
        ClickCase{"moved_off_the_screen",
                  [](ClickScene& s) {
                      // The button is 300 wide, so centred at x = -600 it spans -750 to -450,
                      // wholly outside the canvas.
                      s.under->GetComponent<RectTransform>()->SetAnchoredPosition({-600, 960});
                  },
                  "Canvas/Under",
                  R"({"ok":false,"error":"button at 'Canvas/Under' is off the screen"})", 0, true},
        ClickCase{"its_canvas_switched_off",
                  [](ClickScene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); },
                  "Canvas/Under",
                  R"({"ok":false,"error":"button at 'Canvas/Under' is not on a canvas shown"})", 0,
                  true},
        ClickCase{"a_full_screen_ad_up", [](ClickScene& s) { s.ShowAd(); }, "Canvas/Under",
                  R"({"ok":false,"error":"button at 'Canvas/Under' is under the ad on screen"})", 0,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProtocolPointer, APressOnAFullScreenAdStaysOffTheGame) {
    ClickScene s;
    s.ShowAd();
    ControlProtocol protocol(s.tw.world());
    // The point is the centre of "Under", so the ad is the only thing that keeps this press from
    // the button.
    const std::string down = R"({"op":"pointer","phase":"down","x":540,"y":960})";
    const std::string up = R"({"op":"pointer","phase":"up","x":540,"y":960})";
    EXPECT_EQ(protocol.Handle(down), R"({"ok":true,"ad":true,"down":false})");
    s.tw.Frame();
    // The press was never passed to the game, so its release has nothing to lift and answers
    // plainly.
    EXPECT_EQ(protocol.Handle(up), R"({"ok":true,"down":false})");
    s.tw.Frame();
    EXPECT_EQ(s.clicks, 0);

    // Once the ad is closed, the very same line has to act as an ordinary press.
    ASSERT_TRUE(s.tw->Service<Services>().adNetwork().ViewerClose());
    EXPECT_EQ(protocol.Handle(down), R"({"ok":true,"down":true})");
    s.tw.Frame();
    // One press and one frame are enough for the click; no release is sent.
    EXPECT_EQ(s.clicks, 1);
}

}  // namespace
}  // namespace ks::test
