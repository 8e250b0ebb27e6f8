// The clip synthesizer: oscillators, exponential sweeps, seeded noise, ADSR envelopes and
// segment mixing, all on mono float samples.
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace ks {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Long enough for any sound of the game, short enough that a typo cannot eat the memory.
constexpr float kMaxSeconds = 30.0f;

// NaN, infinity and negative lengths become 0, giving an empty segment. This also keeps the later
// casts to size_t defined, since converting a negative or NaN float to an unsigned type is
// undefined.
float SafeSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return std::min(seconds, kMaxSeconds);
}

// Each shape stays within -1..1. The triangle starts at its bottom: phase 0 gives -1, 0.25 gives 0
// and 0.5 gives the peak of 1.
float Oscillator(Waveform wave, float phase) {  // phase in [0, 1)
    switch (wave) {
        case Waveform::Sine:
            return std::sin(kTwoPi * phase);
        case Waveform::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Triangle:
            return 1.0f - 4.0f * std::fabs(phase - 0.5f);
        case Waveform::Saw:
            return 2.0f * phase - 1.0f;
    }
    return 0;
}
}  // namespace

// A zero seed is replaced by 1 because xorshift maps zero to zero, which would freeze the noise at
// one value.
Synth::Synth(int sampleRate, uint64_t seed)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000), noiseState_(seed ? seed : 1) {
    if (sampleRate <= 0) Log::Warning("Synth: a sample rate must be positive; using 48000");
}

// With attack 0.1, decay 0.1, sustain 0.5 and release 0.2 over 1 s, t = 0.15 gives 0.75 (halfway
// through the decay) and t = 0.9 gives 0.5 * 0.1 / 0.2 = 0.25. A zero attack or decay never
// divides, as its branch cannot be taken.
float Synth::EnvelopeAt(const Envelope& env, float t, float seconds) {
    const float a = std::max(0.0f, env.attack);
    const float d = std::max(0.0f, env.decay);
    const float s = std::clamp(env.sustain, 0.0f, 1.0f);
    const float r = std::max(0.0f, env.release);
    if (t < 0 || t > seconds) return 0;
    float level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1.0f - (1.0f - s) * ((t - a) / d);
    else
        level = s;
    const float left = seconds - t;
    // The release scales whatever level was reached, so a segment too short for its attack still
    // fades out by its end.
    if (r > 0 && left < r) level *= left / r;
    return std::clamp(level, 0.0f, 1.0f);
}

Samples Synth::Tone(Waveform wave, float startHz, float endHz, float seconds, float amplitude,
                    Envelope env) const {
    seconds = SafeSeconds(seconds);
    const auto n = static_cast<size_t>(seconds * static_cast<float>(sampleRate_));
    Samples out(n);
    const float nyquist = 0.5f * static_cast<float>(sampleRate_);
    // The floor of 1 Hz keeps the ratio f1 / f0 finite and above zero for the power below.
    const float f0 = std::clamp(std::isfinite(startHz) ? startHz : 0.0f, 1.0f, nyquist);
    const float f1 = std::clamp(std::isfinite(endHz) ? endHz : 0.0f, 1.0f, nyquist);
    const float amp = std::clamp(std::isfinite(amplitude) ? amplitude : 0.0f, 0.0f, 1.0f);
    const float dt = 1.0f / static_cast<float>(sampleRate_);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * dt;
        // Runs from 0 towards 1. A sweep from 200 to 800 Hz passes 400 Hz at u = 0.5, since 200 *
        // 4^0.5 = 400.
        const float u = seconds > 0 ? t / seconds : 0;
        // Exponential: an even pitch glide (a held note skips the power, which would give 1).
        const float hz = f0 == f1 ? f0 : f0 * std::pow(f1 / f0, u);
        out[i] = amp * EnvelopeAt(env, t, seconds) * Oscillator(wave, phase);
        // Phase is accumulated step by step, so a changing pitch bends the wave without a jump.
        phase += hz * dt;
        // Keeps only the fraction, as Oscillator expects: 1.05 becomes 0.05.
        phase -= std::floor(phase);
    }
    return out;
}

// Not const: each call moves the noise state on, so the order of calls decides which samples each
// one gets.
Samples Synth::Noise(float seconds, float amplitude, Envelope env, float lowPass) {
    seconds = SafeSeconds(seconds);
    const auto n = static_cast<size_t>(seconds * static_cast<float>(sampleRate_));
    Samples out(n);
    const float amp = std::clamp(std::isfinite(amplitude) ? amplitude : 0.0f, 0.0f, 1.0f);
    // Capped below 1, where no new noise would enter and the output would stay at 0.
    const float keep = std::clamp(std::isfinite(lowPass) ? lowPass : 0.0f, 0.0f, 0.99f);
    const float dt = 1.0f / static_cast<float>(sampleRate_);
    float smooth = 0;
    for (size_t i = 0; i < n; ++i) {
        // xorshift64: cheap, seeded, the same on every machine.
        noiseState_ ^= noiseState_ << 13;
        noiseState_ ^= noiseState_ >> 7;
        noiseState_ ^= noiseState_ << 17;
        // The top 24 bits, which a float holds exactly, divided by 2^23 give 0 to just under 2,
        // then shifted to [-1, 1).
        const float white = static_cast<float>(noiseState_ >> 40) / 8388608.0f - 1.0f;
        smooth = keep * smooth + (1.0f - keep) * white;
        out[i] = amp * EnvelopeAt(env, static_cast<float>(i) * dt, seconds) * smooth;
    }
    return out;
}

Samples Synth::Silence(float seconds) const {
    return Samples(static_cast<size_t>(SafeSeconds(seconds) * static_cast<float>(sampleRate_)));
}

// A start of 0.5 s at 48000 Hz is sample 24000, and any gap before it is filled with silence. Sums
// may pass 1 here; MakeClip clamps them.
void Synth::MixInto(Samples& dst, const Samples& src, float atSeconds, float gain) const {
    const auto at = static_cast<size_t>(SafeSeconds(atSeconds) * static_cast<float>(sampleRate_));
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

void Synth::Append(Samples& dst, const Samples& src) {
    dst.insert(dst.end(), src.begin(), src.end());
}

void Synth::Scale(Samples& s, float gain) {
    for (float& v : s) v *= gain;
}

void Synth::Clamp(Samples& s) {
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
}

// Taken by value, so clamping leaves a caller's copied buffer as it was.
std::shared_ptr<AudioClip> Synth::MakeClip(std::string name, Samples samples) const {
    Clamp(samples);
    return std::make_shared<AudioClip>(std::move(name), sampleRate_, 1, std::move(samples));
}

}  // namespace ks
