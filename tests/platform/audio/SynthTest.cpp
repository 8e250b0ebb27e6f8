/*
 * Checks the synthesizer's sample buffers: their length, envelope, level, pitch and seeding.
 * Lengths are given in seconds and turned into samples at 48000 a second, and MakeClip turns a
 * finished buffer into a playable clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Synth.h"

namespace ks {
namespace {

TEST(SynthTest, SegmentLengthsFollowSeconds) {
    Synth synth(48000, 7);
    struct Case {
        Samples samples;
        size_t expected;
    };
    const Case cases[] = {
        {synth.Tone(Waveform::Sine, 440, 440, 0.5f), 24000},
        {synth.Tone(Waveform::Square, 200, 800, 0.25f), 12000},
        {synth.Noise(0.1f), 4800},
        {synth.Silence(1), 48000},
        {synth.Tone(Waveform::Saw, 100, 100, -1), 0},  // bad length: empty, not a crash
    };
    for (const auto& c : cases) EXPECT_EQ(c.samples.size(), c.expected);
    auto clip = synth.MakeClip("beep", synth.Tone(Waveform::Triangle, 880, 880, 0.2f));
    EXPECT_NEAR(clip->length(), 0.2f, 1e-6f);
}

// The odd envelopes cover all-zero times, a sustain above 1, stages longer than the tone, and
// negative values; the gain must stay in 0..1 for each.
TEST(SynthTest, EnvelopeStaysWithinBoundsAndEndsSilent) {
    const Envelope envs[] = {
        {0.01f, 0.05f, 0.5f, 0.1f}, {0, 0, 1, 0}, {0.5f, 0.5f, 2.0f, 0.5f}, {-1, -1, -1, -1}};
    for (const auto& env : envs) {
        // Runs a little before and past the one-second tone, so times outside it are covered too.
        for (float t = -0.1f; t <= 1.1f; t += 0.001f) {
            const float g = Synth::EnvelopeAt(env, t, 1.0f);
            ASSERT_GE(g, 0.0f);
            ASSERT_LE(g, 1.0f);
        }
        // Without a release stage nothing has to bring the gain down by the end.
        if (env.release > 0) {
            EXPECT_NEAR(Synth::EnvelopeAt(env, 1.0f, 1.0f), 0.0f, 1e-6f);
        }
    }
    const Envelope adsr{0.1f, 0.1f, 0.5f, 0.1f};
    EXPECT_NEAR(Synth::EnvelopeAt(adsr, 0.05f, 1), 0.5f, 1e-5f);  // half way up the attack
    EXPECT_NEAR(Synth::EnvelopeAt(adsr, 0.1f, 1), 1.0f, 1e-5f);   // peak
    EXPECT_NEAR(Synth::EnvelopeAt(adsr, 0.5f, 1), 0.5f, 1e-5f);   // sustain
}

TEST(SynthTest, ToneRespectsAmplitudeAndPitch) {
    Synth synth;
    const Samples s = synth.Tone(Waveform::Sine, 1000, 1000, 1, 0.3f, {0, 0, 1, 0});
    float peak = 0;
    int rises = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        peak = std::max(peak, std::fabs(s[i]));
        // Counts upward zero crossings, one per cycle, so a second of 1000 Hz gives about 1000.
        // The tolerance covers the cycles at the two ends.
        if (s[i - 1] < 0 && s[i] >= 0) ++rises;
    }
    EXPECT_LE(peak, 0.3f + 1e-6f);
    EXPECT_GT(peak, 0.29f);
    EXPECT_NEAR(rises, 1000, 2);
}

TEST(SynthTest, NoiseIsSeededAndMixingGrowsAndClamps) {
    Synth a(48000, 42), b(48000, 42);
    EXPECT_EQ(a.Noise(0.05f), b.Noise(0.05f));
    Samples dst = a.Tone(Waveform::Square, 100, 100, 0.1f, 1, {0, 0, 1, 0});
    a.MixInto(dst, a.Tone(Waveform::Square, 100, 100, 0.1f, 1, {0, 0, 1, 0}), 0.05f);
    // Mixing 4800 samples in at 0.05 s, sample 2400, needs 2400 + 4800 = 7200, so the buffer
    // grows.
    EXPECT_EQ(dst.size(), 7200u);
    auto clip = a.MakeClip("loud", dst);
    for (float v : clip->samples) ASSERT_LE(std::fabs(v), 1.0f);
    Samples joined;
    Synth::Append(joined, a.Silence(0.1f));
    Synth::Append(joined, a.Silence(0.2f));
    EXPECT_EQ(joined.size(), 14400u);
}

}  // namespace
}  // namespace ks
