#include "audiofx/MusicTracks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/audio/Synth.h"

namespace {

using ks::Envelope;
using ks::Samples;
using ks::Synth;
using ks::Waveform;

// Half the output rate: the pieces are tones and soft noise, and composing them costs half as much
// at start-up; the mixer resamples.
constexpr int kRate = 24000;

float Hz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// A fixed, well-spread choice from a bar and a beat: the tunes differ bar to bar yet are the same
// every run.
uint32_t Pick(int bar, int step, uint32_t salt) {
    uint32_t x = static_cast<uint32_t>(bar) * 0x9E3779B9u ^
                 static_cast<uint32_t>(step) * 0x85EBCA6Bu ^ salt * 0xC2B2AE35u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

struct Chord {
    int root;  // midi note of the bass
    std::array<int, 3> tones;
};

// A piece's tempo and length, known before it is composed.
struct Piece {
    float beat;  // seconds
    int bars;    // of four beats
    [[nodiscard]] float seconds() const { return beat * 4 * static_cast<float>(bars); }
    [[nodiscard]] size_t frames() const {
        return static_cast<size_t>(seconds() * static_cast<float>(kRate));
    }
};
constexpr Piece kCalm{60.0f / 96.0f, 14};   // 96 beats a minute, 14 bars: 35 s
constexpr Piece kRace{60.0f / 132.0f, 18};  // 132 beats a minute, 18 bars: about 33 s

// Scales the sum so its peak sits just under full scale, cut at the last bar line so the piece
// loops on the beat (a note's tail past it would shift the seam).
Samples Finish(Samples mix, const Piece& piece) {
    mix.resize(piece.frames(), 0.0f);
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    if (peak > 0) Synth::Scale(mix, 0.85f / peak);
    Synth::Clamp(mix);
    return mix;
}

Samples ComposeCalm() {
    Synth s(kRate, 11);
    const float beat = kCalm.beat;
    const int bars = kCalm.bars;
    const Chord chords[] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}},
                            {43, {55, 59, 62}}, {40, {55, 59, 64}}, {41, {53, 57, 60}},
                            {38, {53, 57, 62}}, {43, {55, 59, 62}}};
    const int pentatonic[] = {72, 74, 76, 79, 81, 84};
    Samples mix = s.Silence(beat * 4 * bars);
    const Envelope pad{0.4f, 0.5f, 0.7f, 0.6f}, pluck{0.005f, 0.25f, 0.2f, 0.2f},
        bell{0.003f, 0.5f, 0.15f, 0.4f}, brush{0.002f, 0.04f, 0.1f, 0.03f};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar % 8];
        const float t0 = beat * 4 * static_cast<float>(bar);
        for (int tone : c.tones)  // the pad: a soft chord held for the bar
            s.MixInto(mix, s.Tone(Waveform::Sine, Hz(tone), Hz(tone), beat * 4, 0.10f, pad), t0);
        for (int b = 0; b < 4; ++b) {  // a walking bass
            const int note = c.root + (b == 2 ? 7 : (b == 3 ? 5 : 0));
            s.MixInto(mix,
                      s.Tone(Waveform::Triangle, Hz(note), Hz(note), beat * 0.9f, 0.22f, pluck),
                      t0 + beat * static_cast<float>(b));
            s.MixInto(mix, s.Noise(0.08f, 0.05f, brush, 0.1f),
                      t0 + beat * (static_cast<float>(b) + 0.5f));
        }
        // A bell melody, silent on some steps, in the chord's neighbourhood.
        for (int step = 0; step < 8; ++step) {
            const uint32_t r = Pick(bar, step, 1);
            if (r % 3 == 0) continue;
            const int note = pentatonic[(r >> 4) % 6] - ((bar % 8) >= 4 ? 12 : 0) + 12;
            s.MixInto(
                mix, s.Tone(Waveform::Sine, Hz(note - 12), Hz(note - 12), beat * 0.9f, 0.13f, bell),
                t0 + beat * 0.5f * static_cast<float>(step));
        }
    }
    return Finish(std::move(mix), kCalm);
}

Samples ComposeRace() {
    Synth s(kRate, 23);
    const float beat = kRace.beat;
    const int bars = kRace.bars;
    const Chord chords[] = {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
                            {40, {56, 59, 64}}, {45, {57, 60, 64}}, {38, {57, 62, 65}},
                            {41, {53, 57, 60}}, {40, {56, 59, 64}}};
    const int minor[] = {69, 71, 72, 74, 76, 77, 79, 81};
    Samples mix = s.Silence(beat * 4 * bars);
    const Envelope stab{0.003f, 0.08f, 0.3f, 0.04f}, arp{0.002f, 0.05f, 0.2f, 0.03f},
        lead{0.01f, 0.1f, 0.5f, 0.08f}, hit{0.001f, 0.05f, 0.2f, 0.05f};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar % 8];
        const float t0 = beat * 4 * static_cast<float>(bar);
        for (int e = 0; e < 8; ++e) {  // driving eighth-note bass, octave on the off-beat
            const int note = c.root - 12 + (e % 2 ? 12 : 0);
            s.MixInto(mix, s.Tone(Waveform::Saw, Hz(note), Hz(note), beat * 0.45f, 0.14f, stab),
                      t0 + beat * 0.5f * static_cast<float>(e));
        }
        for (int x = 0; x < 16; ++x) {  // a sixteenth-note arpeggio over the chord
            const int note = c.tones[static_cast<size_t>(x % 3)] + (x >= 8 ? 12 : 0);
            s.MixInto(mix, s.Tone(Waveform::Square, Hz(note), Hz(note), beat * 0.22f, 0.05f, arp),
                      t0 + beat * 0.25f * static_cast<float>(x));
        }
        for (int b = 0; b < 4; ++b) {  // kick on every beat, snare on two and four, hats between
            const float tb = t0 + beat * static_cast<float>(b);
            s.MixInto(mix, s.Tone(Waveform::Sine, 150, 45, 0.16f, 0.5f, hit), tb);
            if (b % 2) s.MixInto(mix, s.Noise(0.14f, 0.22f, hit, 0.35f), tb);
            s.MixInto(mix, s.Noise(0.04f, 0.06f, hit, 0), tb + beat * 0.5f);
        }
        if (bar % 2 == 0) continue;  // the lead answers every other bar
        for (int step = 0; step < 8; ++step) {
            const uint32_t r = Pick(bar, step, 2);
            if (r % 4 == 0) continue;
            const int note = minor[(r >> 3) % 8];
            s.MixInto(mix,
                      s.Tone(Waveform::Triangle, Hz(note), Hz(note), beat * 0.45f, 0.12f, lead),
                      t0 + beat * 0.5f * static_cast<float>(step));
        }
    }
    return Finish(std::move(mix), kRace);
}

}  // namespace

std::shared_ptr<ks::AudioClip> MusicTracks::Calm() {
    static const std::shared_ptr<ks::AudioClip> clip =
        ks::AudioClip::Deferred("MusicCalm", kRate, 1, kCalm.frames(), ComposeCalm);
    return clip;
}

std::shared_ptr<ks::AudioClip> MusicTracks::Race() {
    static const std::shared_ptr<ks::AudioClip> clip =
        ks::AudioClip::Deferred("MusicRace", kRate, 1, kRace.frames(), ComposeRace);
    return clip;
}
