// Synth: builds the game's sound clips at start-up from tones, sweeps, noise bursts and
// envelopes, so no sound file ships. Everything is mono at the synth's sample rate, and the
// noise is seeded, so the same calls give the same samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ks {

enum class Waveform { Sine, Square, Triangle, Saw };

// Attack, decay and release in seconds; sustain is a level in 0..1. The release is taken from
// the end of the segment, so a segment is never longer than asked.
struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
};

using Samples = std::vector<float>;

class Synth {
  public:
    explicit Synth(int sampleRate = 48000, uint64_t seed = 1);

    [[nodiscard]] int sampleRate() const { return sampleRate_; }

    // A tone sliding exponentially from `startHz` to `endHz` (equal for a steady tone).
    [[nodiscard]] Samples Tone(Waveform wave, float startHz, float endHz, float seconds,
                               float amplitude = 0.5f, Envelope env = {}) const;
    // White noise, smoothed by a one-pole low-pass whose strength is 0 (none) .. 1 (dull).
    [[nodiscard]] Samples Noise(float seconds, float amplitude = 0.5f, Envelope env = {},
                                float lowPass = 0);
    [[nodiscard]] Samples Silence(float seconds) const;

    // Envelope gain at `t` seconds into a segment of `seconds`; always in [0, 1].
    [[nodiscard]] static float EnvelopeAt(const Envelope& env, float t, float seconds);

    // `src` added into `dst` from `atSeconds` on, growing `dst` as needed.
    void MixInto(Samples& dst, const Samples& src, float atSeconds, float gain = 1) const;
    static void Append(Samples& dst, const Samples& src);
    static void Scale(Samples& s, float gain);
    // Clamps every sample into [-1, 1].
    static void Clamp(Samples& s);

    [[nodiscard]] std::shared_ptr<AudioClip> MakeClip(std::string name, Samples samples) const;

  private:
    int sampleRate_;
    uint64_t noiseState_;
};

}  // namespace ks
