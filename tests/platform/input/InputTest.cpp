// Key names, and "this frame" flags that last exactly the frame they were set before.
#include <gtest/gtest.h>

#include <vector>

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
    EXPECT_TRUE(ParseKey("Q", k));
    EXPECT_EQ(k, Key::Q);
    EXPECT_TRUE(ParseKey("7", k));
    EXPECT_EQ(k, Key::Digit7);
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

TEST(Input, KeyboardStickReadsWasdAndArrows) {
    test::TestWorld tw;
    Input& input = tw->Service<Input>();
    input.SetKey(Key::A, true);
    input.SetKey(Key::Up, true);
    EXPECT_EQ(input.keyboardStick(), Vec2(-1, 1));
    input.SetKey(Key::Right, true);  // left and right cancel
    EXPECT_EQ(input.keyboardStick(), Vec2(0, 1));
}

}  // namespace
}  // namespace ks
