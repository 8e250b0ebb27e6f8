// Keys reach the topmost focus group's buttons only: the focused (or only) button takes a tap,
// the focus moves and wraps, Pause presses the cancel button, and a button covered by something
// drawn over it, or a shortcut's button under a popup, takes nothing.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/KeyShortcut.h"

namespace ks::test {
namespace {

struct FocusFixture : UiFixture {
    int first = 0, second = 0, cancel = 0;
    FocusGroup* group = nullptr;
    GameObject* popup = nullptr;

    FocusFixture() {
        popup = &Rect("Popup", {540, 960}, {900, 900})->gameObject();
        popup->AddComponent<Image>();
        group = popup->AddComponent<FocusGroup>();
        Child("First", {450, 500}, first);
        Child("Second", {450, 300}, second);
        group->cancelButton = Child("Cancel", {450, 100}, cancel);
        tw.Frame();
    }
    Button* Child(const char* name, Vec2 center, int& clicks) {
        GameObject& o = Rect(name, center, {300, 150}, popup)->gameObject();
        o.AddComponent<Image>();
        auto* b = o.AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    void Press(Key key) {
        input.SetKey(key, true);
        input.SetKey(key, false);
        tw.Frame();
    }
};

TEST(FocusGroup, TheFocusedButtonTakesTheTapAndTheFocusWraps) {
    FocusFixture f;
    f.Press(Key::Space);
    EXPECT_EQ(f.first, 1);
    f.Press(Key::Down);
    f.Press(Key::Enter);
    EXPECT_EQ(f.second, 1);
    f.Press(Key::Down);
    f.Press(Key::Down);  // past the last: back to the first
    f.Press(Key::Space);
    EXPECT_EQ(f.first, 2);
    f.Press(Key::Up);  // before the first: the last
    f.Press(Key::Space);
    EXPECT_EQ(f.cancel, 1);
    f.Press(Key::Escape);
    EXPECT_EQ(f.cancel, 2);
    // Shown again, a group starts on its first button.
    f.popup->SetActive(false);
    f.tw.Frame();
    f.popup->SetActive(true);
    f.Press(Key::Space);
    EXPECT_EQ(f.first, 3);
}

TEST(FocusGroup, OnlyTheTopmostGroupHearsAndACoveredButtonTakesNothing) {
    FocusFixture f;
    // A second popup drawn over the first, with one button.
    GameObject& top = f.Rect("Top", {540, 1500}, {600, 300})->gameObject();
    top.AddComponent<Image>();
    top.AddComponent<FocusGroup>();
    int topClicks = 0;
    GameObject& only = f.Rect("Only", {300, 150}, {300, 150}, &top)->gameObject();
    only.AddComponent<Image>();
    only.AddComponent<Button>()->onClick.AddListener([&topClicks] { ++topClicks; });
    f.tw.Frame();
    f.Press(Key::Space);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(f.first, 0);
    // Gone again: the lower group hears, until a plain image covers its focused button.
    top.SetActive(false);
    f.Press(Key::Space);
    EXPECT_EQ(f.first, 1);
    f.Rect("Cover", {540, 500 + 510}, {1080, 300})->gameObject().AddComponent<Image>();
    f.tw.Frame();
    f.Press(Key::Space);
    EXPECT_EQ(f.first, 1) << "a covered button was pressed by a key";
}

TEST(KeyShortcut, PressesItsButtonOnlyWhereATapWouldReachIt) {
    UiFixture f;
    int jumps = 0;
    Button* b = f.MakeButton("Jump", {270, 200}, {300, 200}, jumps);
    b->gameObject().AddComponent<KeyShortcut>()->action = Action::JumpLeft;
    f.tw.Frame();
    const auto press = [&](auto set) {
        set(true);
        set(false);
        f.tw.Frame();
    };
    press([&](bool d) { f.input.SetKey(Key::Left, d); });
    press([&](bool d) { f.input.SetPadButton(PadButton::LeftShoulder, d); });
    press([&](bool d) { f.input.SetKey(Key::Right, d); });
    EXPECT_EQ(jumps, 2);
    // A full-screen popup over it keeps the key from it.
    f.Rect("Popup", {540, 960}, {1080, 1920})->gameObject().AddComponent<Image>();
    f.tw.Frame();
    press([&](bool d) { f.input.SetKey(Key::Left, d); });
    EXPECT_EQ(jumps, 2);
}

}  // namespace
}  // namespace ks::test
