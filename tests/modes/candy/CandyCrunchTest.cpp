// The needle's crunch on a bare cut: heard only while the needle moves along the line, louder as
// the force grows towards the crack, and no more once the round is over.
#include <gtest/gtest.h>

#include "CandyFixture.h"
#include "audiofx/EffectClips.h"
#include "audiofx/SoundManager.h"
#include "look/CutCrunch.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace candytest {
namespace {

TEST(CandyCrunch, HeardOnlyWhileTheNeedleCutsAndLouderUnderForce) {
    ks::test::TestWorld tw;
    tw->CreateObject("Sound")->AddComponent<SoundManager>();
    BareCut b = BuildBareCut(tw.world());
    b.controller->triangle = nullptr;  // the test sets the bar position itself
    b.controller->isStarted = true;
    b.follower->follow = true;  // the cut is under way, the needle still
    b.follower->followSpeed = 0;
    auto* crunch = b.needle->gameObject().AddComponent<CutCrunch>();
    ks::AudioSource* voice = nullptr;
    tw->ForEachObject([&](ks::GameObject& o) {
        if (o.name() == "CrunchVoice") voice = o.GetComponent<ks::AudioSource>();
    });
    ASSERT_NE(voice, nullptr);

    b.controller->posInForceBar = -0.1f;  // below the bar: the needle holds still
    tw.Seconds(0.5);
    EXPECT_EQ(crunch->crunches(), 0) << "a crunch with the needle at rest";

    b.controller->posInForceBar = 0.5f;
    tw.Seconds(0.5);
    const int cutting = crunch->crunches();
    EXPECT_GE(cutting, 2);
    EXPECT_LE(cutting, static_cast<int>(0.5f / crunch->everySeconds) + 1);
    EXPECT_EQ(voice->clip.get(), EffectClips::Crunch().get());
    const float early = voice->GetVolume();
    EXPECT_GE(early, crunch->quiet - 1e-4f);

    b.needle->forceValue = b.needle->forceLimitToBreak * 0.85f;
    b.controller->posInForceBar = 0.2f;  // slow band: the force creeps, short of the crack
    tw.Seconds(0.2);
    EXPECT_GT(voice->GetVolume(), early) << "no louder near the crack";

    b.needle->isWin = true;
    const int atEnd = crunch->crunches();
    tw.Seconds(0.5);
    EXPECT_EQ(crunch->crunches(), atEnd) << "crunches after the round ended";
}

}  // namespace
}  // namespace candytest
