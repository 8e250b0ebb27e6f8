// Tapping faster is never safer than tapping slower: a table of tap rates played through the real
// candy scene, from a relaxed tap a second to mashing every other frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CandySceneFixture.h"
#include "modes/candy/Needle.h"
#include "platform/input/Input.h"

namespace candytest {
namespace {

struct RateOutcome {
    int tapsPerSecond = 0;
    int cracks = 0;
    int firstCrackFrame = -1;  // frames after the first tap; -1 without a crack
    float peakForce = 0;
    int loweringTaps = 0;  // taps whose frame left the pointer lower than the frame before
};

// Taps at `rate` taps a second for `seconds`, or until the candy breaks, and reads the
// force, the cracks and the pointer in every frame.
RateOutcome TapAt(CandyStage& stage, int rate, double seconds) {
    CandyCutController* c = stage.c;
    ks::test::TestWorld& tw = stage.tw;
    RateOutcome out;
    out.tapsPerSecond = rate;
    Needle* n = c->needle.get();
    auto& input = tw->Service<ks::Input>();
    const int period = 60 / rate;
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames && !c->candy->isBreakAll; ++f) {
        const bool tap = f % period == 0;
        input.SetPointer(tap, {540, 640});
        const float before = c->posInForceBar;
        tw.Frame();
        if (tap && c->posInForceBar < before) ++out.loweringTaps;
        if (n->breakNum > out.cracks && out.firstCrackFrame < 0) out.firstCrackFrame = f;
        out.cracks = n->breakNum;
        out.peakForce = std::max(out.peakForce, n->forceValue);
    }
    input.SetPointer(false, {540, 640});
    return out;
}

TEST(CandyTapRate, FasterTappingCracksSoonerAndMashingBreaksTheCandy) {
    const int rates[] = {1, 2, 4, 6, 10, 15, 30};
    std::vector<RateOutcome> outcomes;
    for (int rate : rates) {
        // Each rate plays a fresh game from the start of its cut.
        CandyStage stage;
        stage.Load();
        stage.ChooseAndWaitForTheCut("Circle");
        if (::testing::Test::HasFatalFailure()) return;
        outcomes.push_back(TapAt(stage, rate, 6.0));
    }
    for (const RateOutcome& o : outcomes) {
        EXPECT_EQ(o.loweringTaps, 0) << o.tapsPerSecond << " taps/s: a tap lowered the pointer";
        std::printf("%2d taps/s: cracks %d, first crack at frame %d, peak force %.1f\n",
                    o.tapsPerSecond, o.cracks, o.firstCrackFrame, o.peakForce);
    }
    EXPECT_EQ(outcomes.front().cracks, 0) << "a relaxed tap a second never cracks";
    EXPECT_EQ(outcomes.back().cracks, 2) << "mashing every other frame breaks the candy";
    for (size_t i = 1; i < outcomes.size(); ++i) {
        const RateOutcome& slow = outcomes[i - 1];
        const RateOutcome& fast = outcomes[i];
        EXPECT_GE(fast.cracks, slow.cracks) << fast.tapsPerSecond << " vs " << slow.tapsPerSecond;
        if (slow.cracks > 0) {
            EXPECT_LE(fast.firstCrackFrame, slow.firstCrackFrame)
                << fast.tapsPerSecond << " taps/s cracked later than " << slow.tapsPerSecond;
        } else if (fast.cracks == 0) {
            EXPECT_GE(fast.peakForce, slow.peakForce) << fast.tapsPerSecond;
        }
    }
}

}  // namespace
}  // namespace candytest
