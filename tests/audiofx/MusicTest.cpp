// The music: both pieces run over half a minute without repeating and without clipping; the
// director plays the calm one over the tutorial and the tense one in play, and ducks it under the
// red light and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audiofx/MusicDirector.h"
#include "audiofx/MusicTracks.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "shared/EventID.h"
#include "support/TestWorld.h"

namespace {

// Mean absolute difference between the `seconds` starting at `a` and those starting at `b`.
double Difference(const ks::AudioClip& clip, double a, double b, double seconds) {
    const auto rate = static_cast<size_t>(clip.sampleRate);
    const auto n = static_cast<size_t>(seconds * clip.sampleRate);
    const auto ia = static_cast<size_t>(a * rate), ib = static_cast<size_t>(b * rate);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += std::abs(clip.samples[ia + i] - clip.samples[ib + i]);
    return sum / static_cast<double>(n);
}

TEST(MusicTracksTest, EachPieceIsLongLoudUnclippedAndDoesNotRepeatWithinHalfAMinute) {
    for (const auto& clip : {MusicTracks::Calm(), MusicTracks::Race()}) {
        SCOPED_TRACE(clip->name);
        ASSERT_EQ(clip->channels, 1);
        EXPECT_GE(clip->length(), 30.0f);
        const float declared = clip->length();
        clip->Load();
        EXPECT_EQ(clip->length(), declared) << "the piece is as long as it said before it was made";
        float peak = 0;
        double energy = 0;
        for (float v : clip->samples) {
            peak = std::max(peak, std::abs(v));
            energy += std::abs(v);
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        const double level = energy / static_cast<double>(clip->samples.size());
        // Any later stretch of two seconds sounds different from the opening: the piece does
        // not loop a short phrase (the lags step by a sixteenth of a second, finer than a beat).
        double closest = 1e9;
        for (double lag = 1.0; lag + 2.0 < clip->length(); lag += 1.0 / 16)
            closest = std::min(closest, Difference(*clip, 0, lag, 2.0));
        EXPECT_GT(closest, level * 0.2) << "a part of the piece repeats its opening";
    }
}

TEST(MusicDirectorTest, CalmOverTheTutorialTenseInPlayAndDuckedUnderTheRedLight) {
    ks::test::TestWorld tw;
    LoadGameScene(tw.world(), GameLaunch{});
    tw.Frames(2);
    MusicDirector* director = nullptr;
    tw->ForEachObject([&director](ks::GameObject& o) {
        if (auto* d = o.GetComponent<MusicDirector>()) director = d;
    });
    ASSERT_NE(director, nullptr);
    ks::AudioSource* music = director->music.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, MusicTracks::Calm()) << "the tutorial has the calm piece";
    EXPECT_FALSE(director->playingRace());

    GameManager::Instance->StartGameFromTut();
    tw.Frames(3);
    EXPECT_TRUE(director->playingRace());
    EXPECT_EQ(music->clip, MusicTracks::Race());
    EXPECT_GT(music->GetVolume(), 0.0f);
    const float chosen = music->GetVolume();

    // After the referee's own first green light (a tenth of a second in), well before its red.
    tw.Seconds(0.3);
    GameEvents(tw.world()).Post(director, EventID::PauseMove);
    tw.Seconds(1);
    EXPECT_NEAR(music->duck, director->duckLevel, 0.02f) << "ducked under the red light";
    EXPECT_FLOAT_EQ(music->GetVolume(), chosen) << "the player's volume is left alone";
    GameEvents(tw.world()).Post(director, EventID::ContinueMove);
    tw.Seconds(1);
    EXPECT_GT(music->duck, 0.98f) << "back up at the green light";

    GameManager::Instance->ShowLose();
    tw.Frames(2);
    EXPECT_FALSE(director->playingRace()) << "the result has the calm piece again";
    EXPECT_EQ(music->clip, MusicTracks::Calm());
}

}  // namespace
