// The force-bar pointer, the needle's bands, its force and crack rule, and the candy's breaking,
// on a bare cut with nothing of the game around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CandyFixture.h"
#include "platform/core/World.h"
#include "platform/path/SplineMesh.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace candytest {
namespace {

float PointerX(const BareCut& b) {
    return b.pointer->position().x;
}

// Steps frames until the pointer has stopped rising; the highest x it reached.
float RiseOfTap(ks::test::TestWorld& tw, const BareCut& b) {
    // Call this straight after Tap. A frame that leaves the pointer level doesn't end the search,
    // only one that lowers it does, so the pointer has already begun to sink on return. A pointer
    // that never moves gives its own x after 40 frames.
    float top = PointerX(b);
    for (int i = 0; i < 40; ++i) {
        tw.Frame();
        if (PointerX(b) < top) break;
        top = PointerX(b);
    }
    return top;
}

TEST(CandyPointer, TapPushesByOffsetThenSinksAFixedStepPerFrameDownToTheStart) {
    ks::test::TestWorld tw;
    BareCut b = BuildBareCut(tw.world());
    b.hint->SetActive(true);
    tw.Frame();
    Tap(tw);
    EXPECT_FALSE(b.hint->activeSelf()) << "the first tap hides the tap hint";
    EXPECT_NEAR(RiseOfTap(tw, b), kStartX + kOffsetX, 1e-4f);
    // From here on it sinks by exactly one step a frame.
    for (int i = 0; i < 5; ++i) {
        const float before = PointerX(b);
        tw.Frame();
        EXPECT_NEAR(before - PointerX(b), kSpeedBack, 1e-5f) << "frame " << i;
    }
    // The bar position is the pointer's share of the way from start to end: an x of -0.56 gives
    // 0.44 / 2 = 0.22.
    EXPECT_NEAR(b.controller->posInForceBar, (PointerX(b) - kStartX) / (kEndX - kStartX), 1e-5f);
    // A push of 0.5 sinks away in 50 steps of 0.01, so 60 frames reach the start and show that the
    // pointer stops there.
    tw.Frames(60);
    EXPECT_FLOAT_EQ(PointerX(b), kStartX);
    EXPECT_FLOAT_EQ(b.controller->posInForceBar, 0.0f);

    b.hint->SetActive(true);
    tw.Frame();
    EXPECT_TRUE(b.hint->activeSelf()) << "only a tap hides it";
}

TEST(CandyPointer, TapsNeverPushPastTheEndOfTheBar) {
    ks::test::TestWorld tw;
    BareCut b = BuildBareCut(tw.world());
    // From about 0.9 a full push would carry the pointer to about 1.4, so a peak at 1 can come
    // only from the limit.
    b.pointer->SetPosition({kEndX - 0.1f, 0, 0});
    tw.Frame();
    Tap(tw);
    EXPECT_NEAR(RiseOfTap(tw, b), kEndX, 1e-4f);
    EXPECT_LE(b.controller->posInForceBar, 1.0f);
    Tap(tw);
    EXPECT_NEAR(RiseOfTap(tw, b), kEndX, 1e-4f);
}

TEST(CandyPointer, DoesNotMoveBeforeACandyIsInPlaceOrOnceItHasBroken) {
    ks::test::TestWorld tw;
    BareCut b = BuildBareCut(tw.world());
    b.controller->candy = nullptr;
    tw.Frame();
    Tap(tw);
    // A push would need 50 frames to sink away again, so after 20 frames it would still show in
    // the check.
    tw.Frames(20);
    EXPECT_FLOAT_EQ(PointerX(b), kStartX);
    b.controller->candy = b.candy;
    b.candy->isBreakAll = true;
    Tap(tw);
    tw.Frames(20);
    EXPECT_FLOAT_EQ(PointerX(b), kStartX);
}

// ---- bands ---------------------------------------------------------------------------------

struct BandCase {
    float p;
    int band;  // -1: none
};

// Band i runs from just above posScopes[i] up to and including posScopes[i + 1]. With edges 0,
// 0.35, 0.75 and 1, a position of 0.35 is in band 0, while 0 has no band below it and gives -1.
TEST(CandyNeedleBands, EachEdgeBelongsToTheBandBelowIt) {
    ks::test::TestWorld tw;
    BareCut b = BuildBareCut(tw.world());
    b.controller->triangle = nullptr;  // the test sets the bar position itself
    b.controller->isStarted = true;
    constexpr float e = 1e-4f;
    const BandCase cases[] = {
        {-e, -1},       {0.0f, -1}, {e, 0},         {0.35f - e, 0}, {0.35f, 0}, {0.35f + e, 1},
        {0.75f - e, 1}, {0.75f, 1}, {0.75f + e, 2}, {1.0f - e, 2},  {1.0f, 2},  {1.0f + e, -1},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(b.needle->BandAt(c.p), c.band) << "p = " << c.p;
        b.controller->posInForceBar = c.p;
        tw.Frame();
        const float speed =
            c.band < 0 ? 0.0f : 2.0f * b.needle->scaleScopes[static_cast<size_t>(c.band)];
        EXPECT_FLOAT_EQ(b.follower->followSpeed, speed) << "p = " << c.p;
        if (c.band >= 0) {
            EXPECT_EQ(b.ps->maxParticles(), 5 + 10 * c.band) << "p = " << c.p;
            EXPECT_TRUE(b.ps->isPlaying()) << "p = " << c.p;
        } else {
            // The last case comes straight after band 2, so it shows that leaving the bands stops
            // running dust and clears force already gathered.
            EXPECT_FALSE(b.ps->isPlaying()) << "p = " << c.p;
            EXPECT_FLOAT_EQ(b.needle->forceValue, 0.0f) << "p = " << c.p;
            EXPECT_EQ(b.forceText->text, "0") << "p = " << c.p;
        }
    }
    b.needle->posScopes = {0.5f};
    EXPECT_EQ(b.needle->BandAt(0.5f), -1) << "fewer than two edges make no band";
}

// ---- force and cracks ------------------------------------------------------------------------

class CandyForce : public ::testing::Test {
  protected:
    // Without a triangle the controller has no pointer to take the bar position from, so the value
    // that At writes still stands when the needle reads it.
    void SetUp() override {
        b = BuildBareCut(tw.world());
        b.controller->triangle = nullptr;
        b.controller->isStarted = true;
    }
    // The position is written before each frame, and the needle goes by its change since the frame
    // before. Only the first frame of a call can rise or sink; the rest stand still, which adds
    // force just as rising does.
    void At(float p, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            b.controller->posInForceBar = p;
            tw.Frame();
        }
    }
    ks::test::TestWorld tw;
    BareCut b;
};

TEST_F(CandyForce, RisesWhileStillOrRisingSinksWhileSinkingAndClampsOnlyWhenSinking) {
    At(0.5f, 10);  // band 1: +1 a frame while the pointer stands still
    EXPECT_FLOAT_EQ(b.needle->forceValue, 10.0f);
    EXPECT_EQ(b.forceText->text, "10");
    At(0.6f);
    EXPECT_FLOAT_EQ(b.needle->forceValue, 11.0f) << "rising adds too";
    // The band of the new position sets the amount: two frames in band 1 take 1 each and the one
    // in band 0 takes 0.5, so 11 - 1 - 1 - 0.5 = 8.5.
    At(0.59f);
    At(0.58f);
    At(0.3f);  // band 0 now: -0.5
    EXPECT_FLOAT_EQ(b.needle->forceValue, 8.5f);
    // These thirty steps from 0.29 down to 0.145 stay in band 0 and would take 15 in all, more
    // than the 8.5 there is.
    for (int i = 0; i < 30; ++i) At(0.29f - 0.005f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(b.needle->forceValue, 0.0f) << "sinking never goes below 0";

    // The limit is raised out of reach so that a force of 150 doesn't crack the candy and lose 30
    // by it.
    b.needle->forceLimitToBreak = 1000;
    b.needle->forceValue = 150;
    At(0.9f);
    EXPECT_FLOAT_EQ(b.needle->forceValue, 154.0f) << "rising has no ceiling";
    At(0.89f);
    EXPECT_FLOAT_EQ(b.needle->forceValue, 100.0f) << "the first sinking frame clamps to 100";
}

TEST_F(CandyForce, TheSecondCrackBreaksTheCandy) {
    At(0.9f, 15);  // band 2: +4 a frame; 60 is reached in frame 15, and not passed
    EXPECT_EQ(b.needle->breakNum, 0);
    At(0.9f);
    EXPECT_EQ(b.needle->breakNum, 1);
    EXPECT_FLOAT_EQ(b.needle->forceValue, 34.0f) << "64 less the 30 of a crack";
    EXPECT_FALSE(b.candy->isBreakAll) << "the first crack leaves it whole";
    // 34 + 7 * 4 = 62 passes the limit of 60 in the seventh frame.
    At(0.9f, 7);
    EXPECT_EQ(b.needle->breakNum, 2);
    EXPECT_TRUE(b.candy->isBreakAll);
    EXPECT_TRUE(b.needle->isLose);
    At(0.9f, 30);
    EXPECT_EQ(b.needle->breakNum, 2) << "no crack after the loss";
    EXPECT_FLOAT_EQ(b.needle->forceValue, 0.0f) << "the needle idles";
}

TEST_F(CandyForce, WithNoCrackCountToReachTheCandyNeverBreaks) {
    b.needle->maxBreakNum = 0;
    // After the first crack in frame 16 another follows every 7 or 8 frames, leaving 32 or 34
    // behind, so 200 frames give well over ten.
    At(0.9f, 200);
    EXPECT_GT(b.needle->breakNum, 10);
    EXPECT_FALSE(b.candy->isBreakAll);
    EXPECT_FALSE(b.needle->isLose);
}

TEST_F(CandyForce, ATouchedPiecePopsOnceAndLaterCracksOverItOnlyCount) {
    b.needle->maxBreakNum = 0;
    b.needle->candyCell = b.cell;
    const float y0 = b.cell->transform().position().y;
    At(0.9f, 16);
    ASSERT_EQ(b.needle->breakNum, 1);
    auto* body = b.cell->GetComponent<ks::Rigidbody>();
    ASSERT_NE(body, nullptr);
    b.controller->posInForceBar = 0;  // the needle idles and the force drains meanwhile
    float top = y0;
    for (int i = 0; i < 10; ++i) {
        tw.Frame();
        top = std::max(top, b.cell->transform().position().y);
    }
    EXPECT_GT(top, y0) << "pushed upwards";
    // The idle frames emptied the force, so 16 frames reach 64 again and give exactly one more
    // crack. Starting from the 34 left over would give more.
    At(0.9f, 16);
    EXPECT_EQ(b.needle->breakNum, 2);
    std::vector<ks::Rigidbody*> bodies;
    b.cell->GetComponents<ks::Rigidbody>(bodies);
    EXPECT_EQ(bodies.size(), 1u);
}

TEST(CandyBreak, BreaksOnceAndLeavesFragmentsWithABodyAlone) {
    ks::test::TestWorld tw;
    BareCut b = BuildBareCut(tw.world());
    ks::GameObject& first = b.candy->breakObjs[0]->gameObject();
    ks::GameObject& second = b.candy->breakObjs[1]->gameObject();
    second.AddComponent<ks::Rigidbody>();
    tw.Frame();
    b.candy->BreakAll();
    EXPECT_TRUE(b.candy->isBreakAll);
    EXPECT_FALSE(b.candy->core->activeSelf());
    EXPECT_FALSE(b.candy->antLine->gameObject().activeSelf());
    EXPECT_FALSE(b.candy->cutLine->gameObject().activeSelf());
    ASSERT_NE(first.GetComponent<ks::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(first.GetComponent<ks::Rigidbody>()->mass(), Candy::kFragmentMass);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf()) << "a fragment that had a body is not shown";
    const float y = first.transform().position().y;
    tw.Frames(30);
    EXPECT_LT(first.transform().position().y, y) << "the fragment falls";
    // The second call must neither add another body to the first fragment nor bring the second one
    // into view.
    b.candy->BreakAll();
    std::vector<ks::Rigidbody*> bodies;
    first.GetComponents<ks::Rigidbody>(bodies);
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(second.activeSelf());
}

TEST(CandyOutline, DrawsItselfInOneSecondThenRunsItsCallbackOnce) {
    ks::test::TestWorld tw;
    BareCut b = BuildBareCut(tw.world());
    tw.Frame();
    EXPECT_DOUBLE_EQ(b.candy->antLine->clipTo(), 0.0);
    EXPECT_DOUBLE_EQ(b.candy->cutLine->clipTo(), 0.0);
    int calls = 0;
    b.candy->SetupInitCandy([&calls] { ++calls; });
    tw.Frames(30);
    EXPECT_GT(b.candy->antLine->clipTo(), 0.0);
    EXPECT_LT(b.candy->antLine->clipTo(), 1.0);
    EXPECT_EQ(calls, 0);
    // This makes 61 frames in all, one more than a second holds, so the end is reached whatever
    // the rounding of the frame times.
    tw.Frames(31);
    EXPECT_DOUBLE_EQ(b.candy->antLine->clipTo(), 1.0);
    EXPECT_EQ(calls, 1);
    tw.Frames(60);
    EXPECT_EQ(calls, 1);
}

// The empty name shows that the key is merely joined together, with no look at whether such a
// candy exists. SelectCandy is where an unknown name is turned away.
TEST(CandyKey, PrefixNameAsPassedAndSuffix) {
    EXPECT_EQ(CandyCutController::CandyKey("Circle"), "Assets/Prefabs/CandyMode/Circle.prefab");
    EXPECT_EQ(CandyCutController::CandyKey("my star"), "Assets/Prefabs/CandyMode/my star.prefab");
    EXPECT_EQ(CandyCutController::CandyKey(""), "Assets/Prefabs/CandyMode/.prefab");
}

}  // namespace
}  // namespace candytest
