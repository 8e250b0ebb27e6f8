// Presses reach the topmost active, interactable control; images and overlays block.
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"

namespace ks {
namespace {

using test::UiFixture;

// Checks which control gets a press, then what Click itself accepts. Each row of the table starts
// from the same two overlapping buttons, changes the scene through its `arrange` function, and
// states how many clicks each button should have after one tap. The later tests call Click
// directly and through reflection, where position and drawing order play no part.
struct HitCase {
    const char* name;
    // Adjusts the scene of two overlapping buttons, `low` drawn first and `high` over it.
    std::function<void(UiFixture&, Button& low, Button& high)> arrange;
    int lowClicks;
    int highClicks;
};

class ButtonHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ButtonHitTest, TapGoesToTheTopmostPressableControl) {
    UiFixture f;
    int lowClicks = 0, highClicks = 0;
    // Low spans 400 to 600 on both axes and High 450 to 650, so they share 450 to 600, where the
    // tap at 520 lands. The counters are held by reference and must outlive the taps.
    Button* low = f.MakeButton("Low", {500, 500}, {200, 200}, lowClicks);
    Button* high = f.MakeButton("High", {550, 550}, {200, 200}, highClicks);
    GetParam().arrange(f, *low, *high);
    f.tw.Frame();       // a frame for anything made by the arrangement to come alive
    f.Tap({520, 520});  // inside both
    EXPECT_EQ(lowClicks, GetParam().lowClicks);
    EXPECT_EQ(highClicks, GetParam().highClicks);
}

INSTANTIATE_TEST_SUITE_P(
    DrawingOrder, ButtonHitTest,
    ::testing::Values(
        HitCase{"later_sibling_is_on_top", [](UiFixture&, Button&, Button&) {}, 0, 1},
        HitCase{"set_as_last_sibling_brings_to_top",
                [](UiFixture&, Button& low, Button&) {
                    // Siblings are drawn in order, so moving Low to the end puts it over High.
                    low.GetComponent<RectTransform>()->SetAsLastSibling();
                },
                1, 0},
        HitCase{"inactive_top_lets_the_press_through",
                [](UiFixture&, Button&, Button& high) { high.gameObject().SetActive(false); }, 1,
                0},
        HitCase{"non_interactable_top_swallows_the_press",
                [](UiFixture&, Button&, Button& high) { high.interactable = false; }, 0, 0},
        HitCase{"disabled_button_component_is_a_plain_image",
                [](UiFixture&, Button&, Button& high) { high.SetEnabled(false); }, 0, 0},
        HitCase{"full_screen_overlay_blocks",
                [](UiFixture& f, Button&, Button&) {
                    // Centred on 540, 960, this covers the whole 1080 x 1920 canvas. It is added
                    // after the buttons under the same parent, so it is drawn over both, and
                    // having no button it takes the press without a click.
                    f.Rect("Overlay", {540, 960}, {1080, 1920})->gameObject().AddComponent<Image>();
                },
                0, 0},
        HitCase{"overlay_without_raycast_target_passes",
                [](UiFixture& f, Button&, Button&) {
                    auto& o = f.Rect("Overlay", {540, 960}, {1080, 1920})->gameObject();
                    // The same overlay in the same place, but left out of hit testing, so High
                    // gets its click again.
                    o.AddComponent<Image>()->raycastTarget = false;
                },
                0, 1},
        HitCase{"plain_label_on_top_lets_the_press_through",
                [](UiFixture& f, Button&, Button&) {
                    // The label spans 340 to 740 and covers the tap. Unlike an image, a text does
                    // not catch presses unless told to, which the next case does.
                    f.Rect("Label", {540, 540}, {400, 400})->gameObject().AddComponent<Text>();
                },
                0, 1},
        HitCase{"label_as_raycast_target_blocks",
                [](UiFixture& f, Button&, Button&) {
                    auto& o = f.Rect("Label", {540, 540}, {400, 400})->gameObject();
                    o.AddComponent<Text>()->raycastTarget = true;
                },
                0, 0},
        HitCase{"tap_outside_both_hits_nothing",
                [](UiFixture&, Button& low, Button& high) {
                    // Low now spans 0 to 200 and High 800 to 1000, so 520 is in neither.
                    low.GetComponent<RectTransform>()->SetAnchoredPosition({100, 100});
                    high.GetComponent<RectTransform>()->SetAnchoredPosition({900, 900});
                },
                0, 0},
        HitCase{"higher_sorting_canvas_is_on_top",
                [](UiFixture& f, Button&, Button&) {
                    auto* top = f.tw.Make("TopCanvas");
                    top->AddComponent<RectTransform>();
                    // The order across canvases is decided by this number before any order among
                    // siblings: 5 puts the canvas over the fixture's, which keeps its default.
                    top->AddComponent<Canvas>()->sortingOrder = 5;
                    auto* cover = f.tw.Make("Cover", top)->AddComponent<RectTransform>();
                    // Anchors at 0 and 1 with no extra size stretch the cover over its whole
                    // parent, whatever the canvas size.
                    cover->anchorMin = Vec2(0);
                    cover->anchorMax = Vec2(1);
                    cover->sizeDelta = Vec2(0);
                    cover->gameObject().AddComponent<Image>();
                },
                0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonClick, ListenersAccumulateAndClickRefusesWhenNotPressable) {
    UiFixture f;
    int clicks = 0;
    Button* b = f.MakeButton("B", {500, 500}, {100, 100}, clicks);
    // Added to the fixture's own listener, which counts 1, so one click makes 1 + 10 = 11 if both
    // run.
    b->onClick.AddListener([&clicks] { clicks += 10; });
    f.tw.Frame();

    EXPECT_TRUE(b->Click());
    EXPECT_EQ(clicks, 11);

    b->interactable = false;
    EXPECT_FALSE(b->Click());
    b->interactable = true;
    b->gameObject().SetActive(false);
    EXPECT_FALSE(b->Click());
    b->gameObject().SetActive(true);
    // The button's own active flag is still true here; Click has to look at the parents too.
    f.canvas->SetActive(false);  // inactive through its parent
    EXPECT_FALSE(b->Click());
    // The count is unchanged after three refusals: a false return also means that no listener ran.
    EXPECT_EQ(clicks, 11);

    f.canvas->SetActive(true);
    b->onClick.RemoveAllListeners();
    // True says that the button could be pressed, not that anyone was listening.
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(clicks, 11);
}

TEST(ButtonClick, ReachableThroughReflectionByName) {
    UiFixture f;
    int clicks = 0;
    Button* b = f.MakeButton("B", {500, 500}, {100, 100}, clicks);
    f.tw.Frame();
    const auto methods = b->Type().FindMethods("Click");
    // Stops the test here unless exactly one method has the name, since the next lines index the
    // list.
    ASSERT_EQ(methods.size(), 1u);
    Json result;
    std::string err;
    // The call goes through the base type with an empty argument list, and the bool that Click
    // returns comes back as Json.
    ASSERT_TRUE(methods[0]->invoke(static_cast<Object*>(b), Json::array(), {}, result, err));
    EXPECT_EQ(result, Json(true));
    EXPECT_EQ(clicks, 1);
    ASSERT_NE(b->Type().FindField("interactable"), nullptr);
}

}  // namespace
}  // namespace ks
