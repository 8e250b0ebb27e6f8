// The tween registry: completion versus kill, ids, zero duration, eases and callback safety.
#include "platform/tween/TweenRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Drives tweens through a test world's frames and checks when they write their value, call back
// and leave the registry. The fixture holds one float and two counters that its helper's callbacks
// change, so a test can tell a completed tween from a killed or held one. Nothing moves until a
// frame runs, so tests set up tweens first, then advance time and look at the results. The ease
// curves are also checked directly, without a world.
class TweenTest : public ::testing::Test {
  protected:
    // A float tween of `value` towards `end`, counting its callbacks.
    TweenRegistry::Handle Tween(float end, float duration) {
        // The getter supplies the starting value and the setter receives each new one. The
        // returned handle can be chained further, as the tests do with SetEase and SetId.
        return tw->tweens()
            .To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completions; });
    }

    test::TestWorld tw;
    float value = 0;
    int updates = 0;
    int completions = 0;
};

TEST_F(TweenTest, CompletesAtTheEndValueAndCallsBackOnce) {
    // Linear makes the midpoint easy to predict: 0.25 s of 0.5 s towards 10 gives 5. The next 0.3
    // s runs past the end, where the value must be exactly 10 and the extra frames must add no
    // update.
    auto h = Tween(10, 0.5f).SetEase(Ease::Linear);
    tw.Seconds(0.25);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_TRUE(h.IsActive());
    tw.Seconds(0.3);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 30);  // one per frame, the last included
    EXPECT_FALSE(h.IsActive());
    tw.Seconds(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tw->tweens().ActiveCount(), 0u);
}

struct KillCase {
    const char* name;
    void (*kill)(TweenRegistry&, TweenRegistry::Handle&);
};

class TweenKillTest : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKillTest, StopsWhereItIsWithoutCompleting) {
    auto h = Tween(10, 1.0f).SetEase(Ease::Linear).SetId("MusicOn");
    // A second tween with an integer id, so that killing by string must report exactly one match.
    auto other = tw->tweens().To([] { return 0.0f; }, [](float) {}, 1, 1).SetId(42);
    tw.Seconds(0.5);
    // Taken just before the kill. A kill must neither jump to the end value nor rewind to the
    // start.
    const float at = value;
    GetParam().kill(tw->tweens(), h);
    tw.Seconds(1);
    EXPECT_EQ(value, at);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(tw->tweens().IsTweening("MusicOn"));
    (void)other;
}

// The string case also checks the returned count, and the handle case needs no id at all.
INSTANTIATE_TEST_SUITE_P(
    Kills, TweenKillTest,
    ::testing::Values(
        KillCase{"by_string_id",
                 [](TweenRegistry& r, TweenRegistry::Handle&) { EXPECT_EQ(r.Kill("MusicOn"), 1); }},
        KillCase{"by_handle", [](TweenRegistry&, TweenRegistry::Handle& h) { h.Kill(); }},
        KillCase{"all", [](TweenRegistry& r, TweenRegistry::Handle&) { r.KillAll(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, IdsOfTheOtherKindOrValueAreUntouched) {
    auto* object = tw.Make("panel");
    const int id = object->GetInstanceID();
    Tween(10, 1.0f).SetId(id);
    float other = 0;
    tw->tweens().To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetId("Bot");
    tw->tweens().To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetId(id + 1);

    // No frame runs in this test, so only the id lookup is at work. The decimal text of the id
    // matches nothing, the integer matches one tween, and its neighbour id + 1 survives. A
    // repeated kill finds nothing and returns 0.
    EXPECT_EQ(tw->tweens().Kill(std::to_string(id)), 0) << "a string id never names an integer one";
    EXPECT_EQ(tw->tweens().Kill(id), 1);
    EXPECT_FALSE(tw->tweens().IsTweening(id));
    EXPECT_TRUE(tw->tweens().IsTweening("Bot"));
    EXPECT_TRUE(tw->tweens().IsTweening(id + 1));
    EXPECT_EQ(tw->tweens().Kill(id), 0);
}

TEST_F(TweenTest, ZeroDurationCompletesAtFirstUpdateEvenWithTimeStopped) {
    // With the scale at zero no scaled time passes, but a zero duration needs none: the first
    // frame writes the end value and makes one update and one completion call.
    tw->time().SetTimeScale(0);
    Tween(7, 0);
    EXPECT_EQ(value, 0) << "nothing happens before the loop runs";
    tw.Frame();
    EXPECT_EQ(value, 7);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, TimeScaleZeroHoldsTweens) {
    Tween(10, 1.0f);
    tw->time().SetTimeScale(0);
    // Twice the tween's duration passes unscaled, and still nothing may move.
    tw.Seconds(2);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillAllInsideACallbackLeavesEverythingDead) {
    float a = 0, b = 0;
    int laterCompletions = 0;
    // Zero duration makes this tween complete, and so run its callback, in the first frame while
    // the registry is still walking its tweens.
    tw->tweens().To([&] { return a; }, [&](float v) { a = v; }, 1, 0).OnComplete([&] {
        tw->tweens().KillAll();
        // A tween made now, after the kill, belongs to the next pass.
        tw->tweens().To([&] { return b; }, [&](float v) { b = v; }, 3, 0).OnComplete([&] {
            ++laterCompletions;
        });
    });
    Tween(10, 1.0f);  // made after the first, so killed inside the same pass
    tw.Frame();
    EXPECT_EQ(a, 1);
    // The fixture's tween was killed before its turn came, so neither its setter nor its update
    // callback ran.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(updates, 0);
    // Even a zero-duration tween waits for the next frame when it is made during a pass.
    EXPECT_EQ(b, 0);
    tw.Frame();
    EXPECT_EQ(b, 3);
    EXPECT_EQ(laterCompletions, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tw->tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillingItselfFromUpdateCallbackSkipsCompletion) {
    TweenRegistry::Handle self;
    // The callback captures the handle by reference because the handle is only assigned once the
    // chain is built; by the time a frame runs it is valid. The value is written before the update
    // callback, so it reaches 1 although the kill then cancels completion.
    self = tw->tweens()
               .To([this] { return value; }, [this](float v) { value = v; }, 1, 0)
               .OnUpdate([&] { self.Kill(); })
               .OnComplete([this] { ++completions; });
    tw.Frame();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, UpdateCallbackMayReplaceItself) {
    TweenRegistry::Handle h;
    std::string seen;
    // Strings of 100 characters are too long for the usual in-object storage, so they sit on the
    // heap, and reading one after its closure had been destroyed would touch freed memory. The
    // read comes after the replacement on purpose; the new callback takes over in the following
    // frame.
    h = Tween(1, 1.0f).OnUpdate([&, big = std::string(100, 'a')] {
        h.OnUpdate([&, other = std::string(100, 'b')] { seen = other.substr(0, 1); });
        seen = big.substr(0, 1);  // its own captures must outlive the replacement
    });
    tw.Frame();
    EXPECT_EQ(seen, "a");
    tw.Frame();
    EXPECT_EQ(seen, "b");
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    auto* object = tw.Make("mover");
    Tweens::Move(object->transform(), Vec3(0, 0, 10), 1.0f).OnComplete([this] { ++completions; });
    tw.Seconds(0.5);
    tw->Destroy(object);
    // Runs past the 1 s at which the move would have finished, so a late completion would show up.
    tw.Seconds(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tw->tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, JumpArcPeaksAtHalfwayAndLands) {
    auto* object = tw.Make("jumper");
    // Linear progress is 0.5 at half time, so x is halfway from 0 to 2 and y is at the full jump
    // height of 3.
    Tweens::Jump(object->transform(), Vec3(2, 0, 4), 3.0f, 1.0f).SetEase(Ease::Linear);
    tw.Seconds(0.5);
    EXPECT_NEAR(object->transform().position().y, 3.0f, 1e-3);
    EXPECT_NEAR(object->transform().position().x, 1.0f, 1e-3);
    tw.Seconds(0.6);
    EXPECT_EQ(object->transform().position(), Vec3(2, 0, 4));
}

TEST_F(TweenTest, RotationTurnsTheShortWay) {
    auto* object = tw.Make("head");
    object->transform().SetEulerAngles(Vec3(0, 350, 0));
    // From 350 to 10 degrees the short way is 20 degrees through 0, so halfway faces (0, 0, 1).
    // The long way is 340 degrees and passes 180.
    Tweens::Rotate(object->transform(), Vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    tw.Seconds(0.5);
    const Vec3 f = object->transform().forward();  // the long way would face (0, 0, -1)
    EXPECT_NEAR(f.x, 0.0f, 1e-3);
    EXPECT_NEAR(f.z, 1.0f, 1e-3);
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, Evaluates) {
    EXPECT_NEAR(EvaluateEase(GetParam().ease, GetParam().t), GetParam().expected, 1e-5);
}

// Out-quad at 0.5 is 1 - 0.5² = 0.75, and in-out-quad at 0.25 is 2 · 0.25² = 0.125. The last two
// rows show that input is clamped to 0..1: unclamped, in-quad would give 1 for -1 and 4 for 2.
// Out-back overshoots on the way but must still end at 1.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::Default, 0.5f, 0.75f},  // out-quad
                      EaseCase{Ease::OutCubic, 0.0f, 0.0f}, EaseCase{Ease::OutBack, 1.0f, 1.0f},
                      EaseCase{Ease::InQuad, -1.0f, 0.0f}, EaseCase{Ease::InQuad, 2.0f, 1.0f}));

TEST_F(TweenTest, UnsetEaseFollowsTheProjectDefault) {
    // No SetEase here, so halfway gives the default curve's 0.75 rather than 0.5.
    Tween(1, 1.0f);
    tw.Seconds(0.5);
    EXPECT_NEAR(value, 0.75f, 1e-3);
}

// Tracks are built in their tween's slot, and slots are reused: a track must be let go (with
// what its getter and setter hold) when its tween ends, however it ends, and a reused slot must
// drive only its new tween.
TEST_F(TweenTest, EndedTracksLetGoOfWhatTheyHoldAndSlotsServeTheNextTween) {
    auto held = std::make_shared<float>(0.0f);
    // Captures by reference, so the helper adds no owner of its own. A use count of 1 therefore
    // means that only this test's pointer is left.
    auto make = [&](float end, float duration) {
        return tw->tweens().To([held] { return *held; }, [held](float v) { *held = v; }, end,
                               duration);
    };
    make(1, 0.1f);  // completes
    tw.Seconds(0.2);
    EXPECT_EQ(held.use_count(), 1);
    // The count is checked with no frame in between, so a kill outside the loop has to release the
    // captures at once.
    make(1, 1).Kill();  // killed outside the loop
    EXPECT_EQ(held.use_count(), 1);
    // Here the callback being run belongs to the tween being killed; the captures must be gone by
    // the end of the frame.
    make(1, 1).OnUpdate([this] { tw->tweens().KillAll(); });  // killed inside it
    tw.Frame();
    EXPECT_EQ(held.use_count(), 1);
    *held = 0;
    auto h = make(4, 1.0f).SetEase(Ease::Linear);  // in a reused slot
    tw.Seconds(0.5);
    EXPECT_NEAR(*held, 2, 0.1);
    EXPECT_TRUE(h.IsActive());
    // Two tweens now hold the pointer, and one KillAll has to release both.
    make(1, 10);
    tw.Frame();
    tw->tweens().KillAll();
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace ks
