#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/Synth.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// A clip whose samples all share one value gives the same level wherever the play position is, so
// tests can predict the mix without tracking it.
std::shared_ptr<AudioClip> Constant(float value, size_t frames, int channels = 1) {
    std::vector<float> s(frames * static_cast<size_t>(channels), value);
    // Stereo samples are interleaved left, right, so the odd indices are the right side.
    if (channels == 2)
        for (size_t i = 1; i < s.size(); i += 2) s[i] = -value;  // right is the mirror
    return std::make_shared<AudioClip>("c", 48000, channels, std::move(s));
}

// The source is set up but silent until the caller calls Play. The object in the world keeps the
// component, so the pointer must not outlive tw.
AudioSource* Source(test::TestWorld& tw, std::shared_ptr<AudioClip> clip, float volume,
                    bool loop = false) {
    auto* s = tw.Make("src")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->SetVolume(volume);
    s->loop = loop;
    return s;
}

// levels and volumes run in parallel: entry i of each describes one source, so both need the same
// length.
struct SumCase {
    std::vector<float> levels;
    std::vector<float> volumes;
    float expected;
};

class MixerSumTest : public ::testing::TestWithParam<SumCase> {};

// Each source adds level times volume, and the sum is held to -1..1.
TEST_P(MixerSumTest, SumsWithVolumeAndClamps) {
    test::TestWorld tw;
    for (size_t i = 0; i < GetParam().levels.size(); ++i)
        Source(tw, Constant(GetParam().levels[i], 1000), GetParam().volumes[i])->Play();
    auto& mixer = tw->Service<AudioMixer>();
    mixer.Mix(100);
    ASSERT_EQ(mixer.lastMixFrames(), 100u);
    // The mix is interleaved stereo, so 100 frames are 200 samples, and a mono clip must reach
    // both sides equally.
    for (size_t i = 0; i < 200; ++i) ASSERT_NEAR(mixer.lastMix()[i], GetParam().expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MixerSumTest,
    ::testing::Values(SumCase{{0.3f, 0.4f}, {1, 1}, 0.7f}, SumCase{{0.6f}, {0.5f}, 0.3f},
                      // Too loud: held at the limiter's ceiling.
                      SumCase{{0.8f, 0.8f}, {1, 1}, AudioMixer::kLimiterCeiling},
                      SumCase{{-0.9f, -0.9f}, {1, 1}, -AudioMixer::kLimiterCeiling},
                      SumCase{{0.5f, 0.5f}, {2.0f, 0}, 0.5f},  // clamped
                      SumCase{{}, {}, 0.0f}));

// A volley: twenty shots a few milliseconds apart, each a loud noise burst as the game's shot is.
// Summed they reach several times full scale; the limiter keeps every sample under its ceiling,
// still loud, and gives the level back once the volley is over.
TEST(AudioMixerTest, AVolleyOfShotsNeverClips) {
    test::TestWorld tw;
    Synth noise(48000, 7);
    const Envelope pluck{0.002f, 0.1f, 0.3f, 0.1f};
    std::vector<std::shared_ptr<AudioClip>> shots;
    for (int i = 0; i < 20; ++i) {
        Samples burst = noise.Silence(0.004f * static_cast<float>(i));
        Synth::Append(burst, noise.Noise(0.25f, 0.6f, pluck, 0.2f));
        shots.push_back(noise.MakeClip("Shoot", std::move(burst)));
    }
    float rawPeak = 0;  // what a plain sum would reach
    for (size_t f = 0; f < 48000 / 2; ++f) {
        float sum = 0;
        for (const auto& clip : shots)
            if (f < clip->samples.size()) sum += clip->samples[f];
        rawPeak = std::max(rawPeak, std::abs(sum));
    }
    ASSERT_GT(rawPeak, 2.0f) << "the volley must be loud enough to clip unlimited";
    for (const auto& clip : shots) Source(tw, clip, 1)->Play();
    auto& mixer = tw->Service<AudioMixer>();
    float peak = 0;
    size_t atCeiling = 0;
    for (int block = 0; block < 30; ++block) {  // half a second in blocks of 800 frames
        mixer.Mix(800);
        for (size_t i = 0; i < 1600; ++i) {
            const float v = std::abs(mixer.lastMix()[i]);
            peak = std::max(peak, v);
            if (v >= AudioMixer::kLimiterCeiling - 1e-6f) ++atCeiling;
        }
    }
    EXPECT_LE(peak, AudioMixer::kLimiterCeiling);
    EXPECT_GT(peak, 0.6f) << "the volley is still loud";
    // Turning the gain down keeps the shape of the sound: few samples sit flat on the ceiling.
    EXPECT_LT(atCeiling, 400u);
    // A second of silence after the volley: the gain comes back for the next sound.
    for (int block = 0; block < 60; ++block) mixer.Mix(800);
    EXPECT_GT(mixer.limiterGain(), 0.99f);
}

TEST(AudioMixerTest, StereoClipKeepsItsSides) {
    test::TestWorld tw;
    Source(tw, Constant(0.25f, 100, 2), 1)->Play();
    auto& mixer = tw->Service<AudioMixer>();
    mixer.Mix(10);
    EXPECT_FLOAT_EQ(mixer.lastMix()[0], 0.25f);
    EXPECT_FLOAT_EQ(mixer.lastMix()[1], -0.25f);
}

// Five world frames are 0.083 s, inside the 0.1 s clips. Seven are 0.117 s, so the one-shot has
// ended and the loop stands at 0.017 s, keeping the overshoot instead of restarting at zero.
TEST(AudioMixerTest, OneShotStopsAtItsEndAndLoopWrapsByFrameTime) {
    test::TestWorld tw;
    auto* once = Source(tw, Constant(0.1f, 4800), 1);          // 0.1 s
    auto* looped = Source(tw, Constant(0.1f, 4800), 1, true);  // 0.1 s
    once->Play();
    looped->Play();
    tw.Frames(5);  // 4000 frames in
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 5.0f / 60, 1e-4f);
    tw.Frames(2);  // past 0.1 s
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 7.0f / 60 - 0.1f, 1e-4f);
    auto& mixer = tw->Service<AudioMixer>();
    mixer.Mix(10);
    EXPECT_FLOAT_EQ(mixer.lastMix()[0], 0.1f) << "only the loop still sounds";
}

TEST(AudioMixerTest, HiddenSourceFallsSilent) {
    test::TestWorld tw;
    auto* s = Source(tw, Constant(0.5f, 48000), 1, true);
    s->Play();
    tw.Frame();
    // Deactivating the object must stop even a looping source, which would otherwise never end.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    auto& mixer = tw->Service<AudioMixer>();
    mixer.Mix(10);
    EXPECT_FLOAT_EQ(mixer.lastMix()[0], 0.0f);
}

TEST(AudioMixerTest, HeadlessFramesReachTheOutputAtFrameRate) {
    test::TestWorld tw;
    auto out = std::make_unique<NullAudioOutput>();
    // Taken before the move, since the mixer owns the output afterwards and the test still has to
    // read its counters.
    NullAudioOutput* raw = out.get();
    tw->Service<AudioMixer>().SetOutput(std::move(out));
    Source(tw, Constant(0.4f, 48000), 0.5f)->Play();
    tw.Frames(60);
    // 60 world frames of 800 audio frames make 48000, and the peak is 0.4 * 0.5 = 0.2.
    EXPECT_EQ(raw->framesWritten(), 48000u);
    EXPECT_FLOAT_EQ(raw->peak(), 0.2f);
}

// An output that hears nothing gets no mix, but its clock and every source move exactly as
// under a measuring one: one-shots end in the same frame, loops and pitches sit at the same
// play position frame after frame.
TEST(AudioMixerTest, AnUnheardOutputMixesNothingAndSourcesKeepTheirTime) {
    struct Voice {
        size_t frames;
        bool loop;
        float pitch;
    };
    // The first voice lasts exactly 30 world frames. The third needs about 30000 / 1.37 = 21898
    // output frames, so it ends during the 28th. The loop lengths are not multiples of 800, so
    // they wrap inside a world frame.
    const std::vector<Voice> voices = {
        {24000, false, 1}, {7001, true, 1}, {30000, false, 1.37f}, {999, true, 0.61f}};
    test::TestWorld heard;
    test::TestWorld unheard;
    auto measuring = std::make_unique<NullAudioOutput>();
    NullAudioOutput* heardOut = measuring.get();
    heard->Service<AudioMixer>().SetOutput(std::move(measuring));
    auto silent = std::make_unique<NullAudioOutput>(48000, false);
    NullAudioOutput* unheardOut = silent.get();
    unheard->Service<AudioMixer>().SetOutput(std::move(silent));
    std::vector<AudioSource*> a, b;
    for (const Voice& v : voices) {
        a.push_back(Source(heard, Constant(0.2f, v.frames), 1, v.loop));
        b.push_back(Source(unheard, Constant(0.2f, v.frames), 1, v.loop));
        a.back()->SetPitch(v.pitch);
        b.back()->SetPitch(v.pitch);
        a.back()->Play();
        b.back()->Play();
    }
    // Both worlds step together and are compared after each frame, so a drift is reported at the
    // frame where it starts.
    for (int frame = 0; frame < 90; ++frame) {
        heard.Frames(1);
        unheard.Frames(1);
        for (size_t i = 0; i < voices.size(); ++i) {
            ASSERT_EQ(a[i]->isPlaying(), b[i]->isPlaying()) << "voice " << i << " frame " << frame;
            ASSERT_EQ(a[i]->positionFrames(), b[i]->positionFrames())
                << "voice " << i << " frame " << frame;
        }
    }
    EXPECT_FALSE(b[0]->isPlaying()) << "the half-second one-shot ended";
    EXPECT_TRUE(b[1]->isPlaying()) << "a loop plays on";
    EXPECT_EQ(unheardOut->framesWritten(), heardOut->framesWritten());
    EXPECT_EQ(unheardOut->framesWritten(), 72000u);
    // While all four voices sound they add up to 4 * 0.2 = 0.8, below the clamp, so a missing
    // voice would show as a lower peak.
    EXPECT_FLOAT_EQ(heardOut->peak(), 0.8f);
    EXPECT_EQ(unheardOut->peak(), 0.0f);
    EXPECT_EQ(unheard->Service<AudioMixer>().lastMixFrames(), 0u) << "nothing was mixed";
}

// A deferred clip: a game that hears nothing never makes its samples, yet it plays and ends on
// its declared length; one that hears it makes them once, off the main thread, is silent until
// they are in and then plays them, cut or padded to the declared length.
TEST(AudioMixerTest, ADeferredClipIsMadeOnceOffTheMainThreadOnlyWhenHeard) {
    struct Made {
        std::atomic<int> calls{0};
        std::atomic<bool> onMain{false};
    };
    const auto mainThread = std::this_thread::get_id();
    const auto deferred = [&](Made& made, size_t returned) {
        return AudioClip::Deferred("d", 48000, 1, 24000, [&made, returned, mainThread] {
            made.calls++;
            if (std::this_thread::get_id() == mainThread) made.onMain = true;
            return std::vector<float>(returned, 0.25f);
        });
    };

    Made unheardMade;
    {
        test::TestWorld unheard;
        unheard->Service<AudioMixer>().SetOutput(std::make_unique<NullAudioOutput>(48000, false));
        auto* s = Source(unheard, deferred(unheardMade, 24000), 1);
        EXPECT_FLOAT_EQ(s->clip->length(), 0.5f) << "its length is known before it is made";
        s->Play();
        unheard.Frames(20);
        EXPECT_TRUE(s->isPlaying());
        unheard.Frames(20);
        EXPECT_FALSE(s->isPlaying()) << "the half-second clip ended on time";
    }
    EXPECT_EQ(unheardMade.calls, 0) << "nothing heard it, so nothing made it";

    for (const size_t returned : {size_t{24000}, size_t{100}, size_t{90000}}) {
        SCOPED_TRACE(returned);
        Made made;
        test::TestWorld heard;
        auto out = std::make_unique<NullAudioOutput>();
        NullAudioOutput* raw = out.get();
        heard->Service<AudioMixer>().SetOutput(std::move(out));
        auto* s = Source(heard, deferred(made, returned), 1, true);
        s->Play();
        heard.Frames(1);
        EXPECT_EQ(raw->peak(), 0.0f) << "silent while it is being made";
        for (int i = 0; i < 500 && !s->clip->Ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(s->clip->Ready());
        EXPECT_EQ(s->clip->frameCount(), 24000u);
        EXPECT_EQ(s->clip->samples.size(), 24000u) << "cut or padded to its declared length";
        EXPECT_FLOAT_EQ(s->clip->Sample(50, 0), 0.25f);
        EXPECT_FLOAT_EQ(s->clip->Sample(23999, 0), returned >= 24000 ? 0.25f : 0.0f);
        s->SetTime(0);
        heard.Frames(2);
        EXPECT_FLOAT_EQ(raw->peak(), 0.25f) << "heard once it is in";
        EXPECT_EQ(made.calls, 1);
        EXPECT_FALSE(made.onMain) << "made on a worker, not in the frame";
    }

    // Loaded on demand (a tool, a test): made here, once.
    Made now;
    auto clip = deferred(now, 24000);
    clip->Load();
    clip->Load();
    EXPECT_EQ(now.calls, 1);
    EXPECT_TRUE(now.onMain);
    EXPECT_EQ(clip->samples.size(), 24000u);
}

// Play without a clip stays stopped, a negative pitch leaves 1, a volume of 3 becomes 1, and a
// clip with five channels reports no frames.
TEST(AudioMixerTest, BadValuesAreRefused) {
    test::TestWorld tw;
    auto* s = Source(tw, nullptr, 1);
    s->Play();  // no clip: warned, silent
    EXPECT_FALSE(s->isPlaying());
    s->SetPitch(-1);
    EXPECT_EQ(s->pitch, 1.0f);
    s->SetVolume(3);
    EXPECT_EQ(s->volume, 1.0f);
    AudioClip bad("bad", 48000, 5, std::vector<float>(10, 1.0f));
    EXPECT_EQ(bad.frameCount(), 0u);
}

}  // namespace
}  // namespace ks
