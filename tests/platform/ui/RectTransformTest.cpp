// Rectangles follow their anchors, pivot and scale; the canvas fits the screen.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace ks {
namespace {

TEST(RectTransform, AnchorsPivotAndScalePlaceTheRectangle) {
    test::UiFixture f;
    RectTransform* panel = f.Rect("Panel", {540, 960}, {400, 200});
    RectTransform* bar = f.Rect("Bar", {0, -10}, {-20, 40}, &panel->gameObject());
    bar->anchorMin = {0, 1};  // stretched along the top edge
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    Rect r = bar->worldRect();
    EXPECT_FLOAT_EQ(r.min.x, 350);
    EXPECT_FLOAT_EQ(r.max.x, 730);
    EXPECT_FLOAT_EQ(r.max.y, 1050);
    EXPECT_FLOAT_EQ(r.min.y, 1010);

    panel->transform().SetLocalScale(Vec3(0.5f));  // scales about the panel's centre
    r = bar->worldRect();
    EXPECT_FLOAT_EQ(r.min.x, 445);
    EXPECT_FLOAT_EQ(r.max.y, 1005);

    // Placing the pivot on a canvas point undoes the parent's scale.
    bar->SetAnchoredPosition(bar->AnchoredPositionFor({540, 900}));
    r = bar->worldRect();
    EXPECT_NEAR(r.center().x, 540, 1e-3);
    EXPECT_NEAR(r.max.y, 900, 1e-3);
}

TEST(RectTransform, CanvasScalesToTheScreenAndFlipsY) {
    test::UiFixture f;
    f.input.SetScreenSize(540, 960);
    RectTransform* box = f.Rect("Box", {100, 100}, {100, 100});
    const Rect s = box->screenRect();
    EXPECT_FLOAT_EQ(s.min.x, 25);
    EXPECT_FLOAT_EQ(s.max.x, 75);
    EXPECT_FLOAT_EQ(s.min.y, 960 - 75);
    EXPECT_TRUE(box->ContainsScreenPoint({50, 910}));
    EXPECT_FALSE(box->ContainsScreenPoint({50, 50}));

    f.input.SetScreenSize(1080, 2340);  // taller phone, width matched
    EXPECT_FLOAT_EQ(f.canvas->GetComponent<Canvas>()->scaleFactor(), 1);
    EXPECT_FLOAT_EQ(f.canvas->GetComponent<Canvas>()->size().y, 2340);
    f.input.SetScreenSize(0, 100);
    EXPECT_EQ(f.input.screenWidth(), 1080);
}

}  // namespace
}  // namespace ks
