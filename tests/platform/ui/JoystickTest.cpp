// The floating stick: placement where a press starts, deflection, dead zone, release, and the
// keyboard, gamepad and override feeding the same values.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Joystick.h"

namespace ks {
namespace {

using test::UiFixture;

// The lower half of the screen is the stick's area; the background is 200 units across, so a
// drag of 100 units is full deflection.
struct JoystickFixture : UiFixture {
    Joystick* stick = nullptr;
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;

    // The area covers canvas x 0 to 1080 and y 0 to 960, so its bottom-left corner is the canvas'
    // own and positions inside it read the same as canvas positions. The one frame at the end runs
    // with the stick's rectangles already assigned.
    JoystickFixture() {
        RectTransform* area = Rect("Joystick", {540, 480}, {1080, 960});
        background = Rect("Background", {540, 300}, {200, 200}, &area->gameObject());
        handle = Rect("Handle", {0, 0}, {80, 80}, &background->gameObject());
        // Anchored to the background's middle, the handle's anchoredPosition is its offset from
        // there, which the deflection cases compare directly.
        handle->anchorMin = handle->anchorMax = Vec2(0.5f);
        stick = area->gameObject().AddComponent<Joystick>();
        stick->backgroundRect = background;
        stick->handleRect = handle;
        tw.Frame();
    }
    void Press(Vec2 canvasPoint) {
        input.SetPointer(true, Screen(canvasPoint));
        tw.Frame();
    }
    void DragTo(Vec2 canvasPoint) {
        input.SetPointer(true, Screen(canvasPoint));
        tw.Frame();
    }
    // The pointer is already in screen pixels, so it goes back in without Screen(), which would
    // flip y a second time.
    void Release() {
        input.SetPointer(false, input.pointerPosition());
        tw.Frame();
    }
};

TEST(Joystick, BackgroundIsPlacedWherePressStartsInsideItsArea) {
    JoystickFixture f;
    f.Press({300, 200});
    EXPECT_TRUE(f.stick->pressed());
    const Vec2 c = f.background->worldRect().center();
    EXPECT_NEAR(c.x, 300, 1e-3);
    EXPECT_NEAR(c.y, 200, 1e-3);
    EXPECT_EQ(f.stick->background(), f.background);
    EXPECT_FLOAT_EQ(f.stick->Horizontal(), 0);

    f.Release();
    // Taken after the release, so a background that moves for the outside press shows up as a
    // difference from this value.
    const Vec2 origin = f.background->anchoredPosition();
    f.Press({700, 1500});  // upper half: outside the area
    EXPECT_FALSE(f.stick->pressed());
    EXPECT_EQ(f.background->anchoredPosition(), origin);
}

// One drag and what it should give. h and v are the drag divided by the 100-unit radius, so 50
// units to the right give 0.5.
struct DeflectionCase {
    Vec2 drag;  // from the press point, canvas units
    float h;
    float v;
    float handleX;  // the handle's offset inside the background
};

class JoystickDeflection : public ::testing::TestWithParam<DeflectionCase> {};

// The press itself sets the stick's centre, so each drag is measured from {400, 300} and not from
// where the background was built. The release must bring both the values and the handle back to
// zero.
TEST_P(JoystickDeflection, DragGivesValuesWithinRangeAndDeadZone) {
    JoystickFixture f;
    f.Press({400, 300});
    f.DragTo(Vec2(400, 300) + GetParam().drag);
    EXPECT_NEAR(f.stick->Horizontal(), GetParam().h, 1e-4);
    EXPECT_NEAR(f.stick->Vertical(), GetParam().v, 1e-4);
    // The handle follows within the background's radius.
    EXPECT_NEAR(f.handle->anchoredPosition().x, GetParam().handleX, 1e-2);
    f.Release();
    EXPECT_FLOAT_EQ(f.stick->Horizontal(), 0);
    EXPECT_FLOAT_EQ(f.stick->Vertical(), 0);
    EXPECT_FLOAT_EQ(f.handle->anchoredPosition().x, 0);
}

// The 300-unit drag stops at value 1 and handle offset 100. {-60, 80} is exactly 100 long, so it
// passes unchanged. Inside the dead zone the value is 0 yet the handle still moves 4 units, and
// just outside it 6 units read as 0.06, so values are not rescaled from the zone's edge.
INSTANTIATE_TEST_SUITE_P(Drags, JoystickDeflection,
                         ::testing::Values(DeflectionCase{{100, 0}, 1, 0, 100},
                                           DeflectionCase{{50, 0}, 0.5f, 0, 50},
                                           DeflectionCase{{0, -25}, 0, -0.25f, 0},
                                           DeflectionCase{{300, 0}, 1, 0, 100},  // clamped
                                           DeflectionCase{{-60, 80}, -0.6f, 0.8f, -60},
                                           DeflectionCase{{4, 0}, 0, 0, 4},  // dead zone
                                           DeflectionCase{{6, 0}, 0.06f, 0, 6}));

// The sources compete as whole vectors, not axis by axis: with the gamepad at {0, 0.4} and a touch
// of {0.3, 0}, Horizontal reads 0 and not 0.3.
TEST(Joystick, KeyboardGamepadAndOverrideFeedTheSameValuesLargestWins) {
    JoystickFixture f;
    f.input.SetKey(Key::D, true);
    f.tw.Frame();
    EXPECT_FLOAT_EQ(f.stick->Horizontal(), 1);
    f.input.SetKey(Key::D, false);
    f.input.SetKey(Key::Down, true);
    f.tw.Frame();
    EXPECT_FLOAT_EQ(f.stick->Vertical(), -1);
    f.input.SetKey(Key::Down, false);

    f.input.SetGamepadStick({0, 0.4f});
    f.Press({400, 300});
    f.DragTo({430, 300});  // 0.3 by touch: the gamepad's 0.4 is larger
    EXPECT_NEAR(f.stick->Vertical(), 0.4f, 1e-5);
    EXPECT_FLOAT_EQ(f.stick->Horizontal(), 0);
    f.DragTo({400, 250});  // 0.5 by touch now wins
    EXPECT_NEAR(f.stick->Vertical(), -0.5f, 1e-5);
    f.Release();
    // The gamepad is centred first, so that the values below can come from the override alone.
    f.input.SetGamepadStick({0, 0});

    f.input.SetJoystickOverride(true, {0.25f, 0.5f});
    f.tw.Frame();
    EXPECT_FLOAT_EQ(f.stick->Horizontal(), 0.25f);
    EXPECT_FLOAT_EQ(f.stick->Vertical(), 0.5f);
    f.tw.Frames(3);  // held until changed
    EXPECT_FLOAT_EQ(f.stick->Vertical(), 0.5f);
    // No frame runs between switching the override off and reading the stick, so the change must
    // show at once.
    f.input.SetJoystickOverride(false, {});
    EXPECT_FLOAT_EQ(f.stick->Vertical(), 0);
}

// Each axis is limited on its own: 3 becomes 1 while -0.5 stays as it is, and a NaN becomes 0. No
// frame is run, so the clamping and its log line come from the call itself.
TEST(Joystick, OutOfRangeOverrideIsClampedAndReported) {
    JoystickFixture f;
    f.input.SetJoystickOverride(true, {3, -0.5f});
    EXPECT_TRUE(test::TestWorld::Logged("Input: joystick value clamped to -1..1"));
    Vec2 held;
    ASSERT_TRUE(f.input.joystickOverride(held));
    EXPECT_EQ(held, Vec2(1, -0.5f));
    f.input.SetJoystickOverride(true, {std::nanf(""), 0});
    ASSERT_TRUE(f.input.joystickOverride(held));
    EXPECT_EQ(held, Vec2(0, 0));
}

TEST(Joystick, HiddenWhenReleasedOnlyIfAsked) {
    JoystickFixture f;
    // What is hidden is the background's game object, so activeSelf tells whether the stick shows.
    f.stick->hideOnRelease = true;
    f.Press({400, 300});
    EXPECT_TRUE(f.background->gameObject().activeSelf());
    f.Release();
    EXPECT_FALSE(f.background->gameObject().activeSelf());
    f.Press({500, 400});  // shown again where the next press lands
    EXPECT_TRUE(f.background->gameObject().activeSelf());
    EXPECT_NEAR(f.background->worldRect().center().x, 500, 1e-3);
}

}  // namespace
}  // namespace ks
