// Asynchronous template loads: completion in a later frame, unknown keys, kept templates.
#include "platform/assets/AssetRegistry.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace ks {
namespace {

// Follows template loads made from builders in code, from the request to the frame in which the
// callback receives a template or null. LoadAsync returns before the result is known, so each test
// that loads must advance the world before checking the outcome. The fixture's registry belongs to
// the test world, whose frame counter measures the wait.
constexpr const char* kMode0 = "Assets/Prefabs/Mode/Mode0.prefab";

class AssetRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets().SetDirectory("");  // builders only: no file may stand in for them
        assets().Register(kMode0, [](World& w) { return w.CreateObject("Mode0"); });
    }
    AssetRegistry& assets() { return tw->Service<AssetRegistry>(); }

    test::TestWorld tw;
};

TEST_F(AssetRegistryTest, LoadCompletesInALaterFrameAndIsKept) {
    const Template* got = nullptr;
    // No frame has the number -1, so the value stays recognisable until the callback runs.
    int64_t doneAt = -1;
    assets().LoadAsync(kMode0, [&](const Template* t) {
        got = t;
        doneAt = tw->time().frameCount();
    });
    EXPECT_EQ(got, nullptr) << "never inside the call";
    EXPECT_FALSE(assets().IsLoaded(kMode0));
    // Two frames run although one is enough, so a load that finishes late shows up as a wrong
    // doneAt and not as a missing template.
    tw.Frames(2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->key(), kMode0);
    EXPECT_EQ(doneAt, 1);
    EXPECT_TRUE(assets().IsLoaded(kMode0));

    GameObject* a = got->Instantiate(tw.world(), Vec3(1, 2, 3), math::Identity());
    GameObject* b = got->Instantiate(tw.world());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(AssetRegistryTest, UnknownKeyFailsWithALoggedLineInALaterFrame) {
    bool called = false;
    const Template* got = nullptr;
    assets().LoadAsync("Assets/Prefabs/Mode/Mode7.prefab", [&](const Template* t) {
        called = true;
        got = t;
    });
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log::Peek(LogLevel::Error).empty()) << "the failure is reported with the result";
    tw.Frame();
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(test::TestWorld::Logged(
        "Assets: no template under the key 'Assets/Prefabs/Mode/Mode7.prefab'"));
    EXPECT_FALSE(assets().IsLoaded("Assets/Prefabs/Mode/Mode7.prefab"));
}

TEST_F(AssetRegistryTest, KeysAreExact) {
    EXPECT_TRUE(assets().Has(kMode0));
    EXPECT_FALSE(assets().Has("assets/prefabs/mode/mode0.prefab"));
    // The trailing space is intended: keys are neither trimmed nor matched without regard to case.
    EXPECT_FALSE(assets().Has("Assets/Prefabs/Mode/Mode0.prefab "));
}

TEST_F(AssetRegistryTest, SlowerLoadsWaitTheirFrames) {
    assets().SetLoadFrames(3);
    int64_t doneAt = -1;
    assets().LoadAsync(kMode0, [&](const Template*) { doneAt = tw->time().frameCount(); });
    // The request is made at frame 0 and is due at frame 3; the two extra frames let a late answer
    // be seen as a wrong number.
    tw.Frames(5);
    EXPECT_EQ(doneAt, 3);
}

}  // namespace
}  // namespace ks
