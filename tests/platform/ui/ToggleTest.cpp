// Toggles flip on a tap or Click and tell their listeners the new value.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/Toggle.h"

namespace ks {
namespace {

TEST(Toggle, TapFlipsAndNotifiesWithTheNewValue) {
    test::UiFixture f;
    GameObject& o = f.Rect("Sound", {200, 200}, {100, 100})->gameObject();
    auto* toggle = o.AddComponent<Toggle>();
    auto* check = f.Rect("Check", {0, 0}, {50, 50}, &o)->gameObject().AddComponent<Image>();
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });
    f.tw.Frame();
    ASSERT_TRUE(toggle->isOn());

    f.Tap({200, 200});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_TRUE(toggle->Click());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());

    toggle->SetIsOn(true);  // no change, no notice
    toggle->SetIsOnWithoutNotify(false);
    toggle->interactable = false;
    EXPECT_FALSE(toggle->Click());
    f.Tap({200, 200});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace ks
