// Key names, and "this frame" flags that last exactly the frame they were set before.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

TEST(Input, EveryKeyNameParsesBackToItsKey) {
    for (int i = 0; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        Key parsed = Key::None;
        ASSERT_TRUE(ParseKey(KeyName(key), parsed)) << KeyName(key);
        EXPECT_EQ(parsed, key);
    }
    Key k = Key::None;
    // Letters go by their capital and digits by the bare character, so "7" gives Digit7.
    EXPECT_TRUE(ParseKey("Q", k));
    EXPECT_EQ(k, Key::Q);
    EXPECT_TRUE(ParseKey("7", k));
    EXPECT_EQ(k, Key::Digit7);
    // Case matters and the whole name must match: "q" and "AA" are refused. A refused name must
    // also leave k reading None.
    for (const char* bad : {"", "q", "Shift", "F2", "AA"}) {
        k = Key::None;
        EXPECT_FALSE(ParseKey(bad, k)) << bad;
        EXPECT_EQ(k, Key::None);
    }
}

// Notes each frame what it saw of the Q key and the pointer.
class KeyWatcher : public Component {
    KS_COMPONENT(KeyWatcher, Component)

  public:
    std::vector<std::string> seen;
    // Adds one four-character entry per update: down, held, up, pointer, with '-' for what is not
    // seen. "DH--" is a key that went down and is still held.
    void Update() override {
        const Input& in = world().Service<Input>();
        std::string s;
        s += in.GetKeyDown(Key::Q) ? 'D' : '-';
        s += in.GetKey(Key::Q) ? 'H' : '-';
        s += in.GetKeyUp(Key::Q) ? 'U' : '-';
        s += in.GetPointerDown() ? 'p' : '-';
        seen.push_back(s);
    }
};
KS_REFLECT(KeyWatcher) {}

// The last two entries are the subtle ones. A press and release before one frame reads "D-Up":
// both edges are seen although the key is no longer held. The pointer is never released, yet the
// final entry shows '-' for it, because GetPointerDown reports the press and not the holding.
TEST(Input, PressesAreSeenForExactlyTheFrameAfterTheyWereSet) {
    test::TestWorld tw;
    Input& input = tw->Service<Input>();
    auto* w = tw.Make("w")->AddComponent<KeyWatcher>();
    tw.Frame();  // w starts
    input.SetKey(Key::Q, true);
    tw.Frame();
    tw.Frame();
    input.SetKey(Key::Q, false);
    tw.Frame();
    input.SetKey(Key::Q, true);  // a press: down and up before one frame
    input.SetKey(Key::Q, false);
    input.SetPointer(true, {10, 10});
    tw.Frame();
    tw.Frame();
    EXPECT_EQ(w->seen, (std::vector<std::string>{"----", "DH--", "-H--", "--U-", "D-Up", "----"}));
}

// The two key sets add up: A gives x = -1 and Up gives y = 1, then Right brings x back to -1 + 1 =
// 0. The stick is read without running a frame.
TEST(Input, KeyboardStickReadsWasdAndArrows) {
    test::TestWorld tw;
    Input& input = tw->Service<Input>();
    input.SetKey(Key::A, true);
    input.SetKey(Key::Up, true);
    EXPECT_EQ(input.keyboardStick(), Vec2(-1, 1));
    input.SetKey(Key::Right, true);  // left and right cancel
    EXPECT_EQ(input.keyboardStick(), Vec2(0, 1));
}

// Each action from its bound key and from every fixed alternate, and from nothing else.
TEST(Input, ActionsComeFromTheirKeyAndTheirFixedAlternates) {
    struct Case {
        Action action;
        std::vector<Key> keys;
        std::vector<PadButton> pads;
    };
    const Case cases[] = {
        {Action::Tap, {Key::Space, Key::Enter}, {PadButton::A}},
        {Action::JumpLeft, {Key::Left}, {PadButton::LeftShoulder}},
        {Action::JumpRight, {Key::Right}, {PadButton::RightShoulder}},
        {Action::Pause, {Key::Escape}, {PadButton::Start}},
        {Action::FocusNext, {Key::Down, Key::Right, Key::Tab}, {PadButton::Down, PadButton::Right}},
    };
    test::TestWorld tw;
    Input& input = tw->Service<Input>();
    for (const Case& c : cases) {
        for (Key k : c.keys) {
            // Released again before the check, so the action must come from the recorded press and
            // not from the key being held.
            input.SetKey(k, true);
            input.SetKey(k, false);
            EXPECT_TRUE(input.GetActionDown(c.action)) << ActionName(c.action) << " " << KeyName(k);
            tw.Frame();
            EXPECT_FALSE(input.GetActionDown(c.action)) << "lasted past its frame";
        }
        for (PadButton b : c.pads) {
            input.SetPadButton(b, true);
            input.SetPadButton(b, false);
            EXPECT_TRUE(input.GetActionDown(c.action)) << ActionName(c.action);
            // Ends this press before the next button is tried, so one alternate cannot pass on the
            // flag of another.
            tw.Frame();
        }
    }
    // Q belongs to no action, so none may fire. The loop above ended with a frame, so no earlier
    // press is left over.
    input.SetKey(Key::Q, true);
    for (int a = 0; a < kActionCount; ++a)
        EXPECT_FALSE(input.GetActionDown(static_cast<Action>(a)))
            << ActionName(static_cast<Action>(a));
}

TEST(Input, ARebindingMovesTheKeyButKeepsTheAlternatesAndATakenActionIsGone) {
    test::TestWorld tw;
    Input& input = tw->Service<Input>();
    // A refused binding returns false: FocusNext cannot be rebound, and None is not accepted as a
    // key.
    EXPECT_FALSE(input.SetBinding(Action::FocusNext, Key::T)) << "focus moves are fixed";
    EXPECT_FALSE(input.SetBinding(Action::Tap, Key::None));
    ASSERT_TRUE(input.SetBinding(Action::Tap, Key::T));
    EXPECT_EQ(input.binding(Action::Tap), Key::T);
    input.SetKey(Key::Space, true);
    EXPECT_FALSE(input.GetActionDown(Action::Tap)) << "the old key still taps";
    input.SetKey(Key::T, true);
    EXPECT_TRUE(input.GetActionDown(Action::Tap));
    EXPECT_TRUE(input.GetTapDown());
    // Taking the action clears it for the rest of the frame in both queries, GetActionDown and
    // GetTapDown.
    input.TakeAction(Action::Tap);
    EXPECT_FALSE(input.GetActionDown(Action::Tap));
    EXPECT_FALSE(input.GetTapDown()) << "a taken tap reached the game";
    tw.Frame();
    // Pressed in a new frame, after the one whose tap was taken. Enter still taps because
    // rebinding replaced only Space.
    input.SetKey(Key::Enter, true);
    EXPECT_TRUE(input.GetActionDown(Action::Tap)) << "Enter is always a tap";
}

TEST(Input, DevelopmentKeysAndTheFocusLoss) {
    test::TestWorld tw;
    Input& input = tw->Service<Input>();
    input.SetKey(Key::Q, true);
    EXPECT_TRUE(input.GetKeyDown(Key::Q));
    EXPECT_FALSE(input.GetDevKeyDown(Key::Q));
    // The switch works on the press already recorded: Q is not pressed again, yet the development
    // query now sees it.
    input.SetDevelopmentKeys(true);
    EXPECT_TRUE(input.GetDevKeyDown(Key::Q));
    input.SetFocused(false);
    // Repeating the loss must not cancel it: focusLost still has to read true afterwards.
    input.SetFocused(false);
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.focused());
    tw.Frame();
    EXPECT_FALSE(input.focusLost()) << "a loss is seen for one frame";
    // Gaining focus is not a loss, so the flag stays down.
    input.SetFocused(true);
    EXPECT_FALSE(input.focusLost());
}

}  // namespace
}  // namespace ks
