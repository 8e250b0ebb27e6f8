#include "audiofx/EffectClips.h"

#include <array>
#include <string>

#include "platform/audio/Synth.h"

namespace {

std::shared_ptr<ks::AudioClip> ComposeCoin() {
    ks::Synth s(48000, 31);
    const ks::Envelope ting{0.002f, 0.08f, 0.25f, 0.12f};
    // Two bell partials a fifth apart, the second a moment later: the classic pick-up chime.
    ks::Samples out = s.Tone(ks::Waveform::Sine, 1318.5f, 1318.5f, 0.18f, 0.25f, ting);
    s.MixInto(out, s.Tone(ks::Waveform::Sine, 1975.5f, 1975.5f, 0.22f, 0.22f, ting), 0.06f);
    s.MixInto(out, s.Tone(ks::Waveform::Triangle, 3951, 3951, 0.1f, 0.05f, ting), 0.06f);
    return s.MakeClip("Coin", std::move(out));
}

std::shared_ptr<ks::AudioClip> ComposeGasp() {
    ks::Synth s(48000, 37);
    // Many breaths drawn in at once: swelling, dull noise with a falling murmur under it.
    const ks::Envelope swell{0.18f, 0.2f, 0.6f, 0.35f};
    ks::Samples out = s.Noise(0.8f, 0.3f, swell, 0.75f);
    s.MixInto(out, s.Noise(0.6f, 0.18f, swell, 0.45f), 0.05f);
    s.MixInto(out, s.Tone(ks::Waveform::Triangle, 330, 240, 0.7f, 0.06f, swell), 0.02f);
    ks::Synth::Clamp(out);
    return s.MakeClip("Gasp", std::move(out));
}

std::shared_ptr<ks::AudioClip> ComposeGlassCrack() {
    ks::Synth s(48000, 41);
    // A sharp, high tick and a short splintering rattle after it: glass giving, not yet gone.
    const ks::Envelope snap{0.001f, 0.01f, 0.2f, 0.03f};
    ks::Samples out = s.Noise(0.05f, 0.55f, snap, 0.05f);
    s.MixInto(out, s.Tone(ks::Waveform::Sine, 3400, 2900, 0.06f, 0.25f, snap), 0);
    s.MixInto(out, s.Noise(0.12f, 0.2f, {0.01f, 0.03f, 0.3f, 0.06f}, 0.1f), 0.03f);
    s.MixInto(out, s.Tone(ks::Waveform::Sine, 5100, 4600, 0.05f, 0.12f, snap), 0.06f);
    ks::Synth::Clamp(out);
    return s.MakeClip("GlassCrack", std::move(out));
}

std::shared_ptr<ks::AudioClip> ComposeClick() {
    ks::Synth s(48000, 43);
    // A soft, short pop: a quick falling tone with a breath of noise on its front.
    const ks::Envelope pop{0.001f, 0.015f, 0.1f, 0.02f};
    ks::Samples out = s.Tone(ks::Waveform::Sine, 1400, 700, 0.045f, 0.35f, pop);
    s.MixInto(out, s.Noise(0.012f, 0.12f, {0.0005f, 0.004f, 0.1f, 0.005f}, 0.2f), 0);
    ks::Synth::Clamp(out);
    return s.MakeClip("Click", std::move(out));
}

std::shared_ptr<ks::AudioClip> ComposeCrunch() {
    ks::Synth s(48000, 47);
    // Sugar scraped and splitting under the needle: bursts of gritty noise of uneven strength.
    ks::Samples out = s.Noise(0.05f, 0.25f, {0.002f, 0.02f, 0.4f, 0.02f}, 0.3f);
    const float at[] = {0.035f, 0.07f, 0.12f, 0.15f};
    const float gain[] = {0.18f, 0.3f, 0.15f, 0.24f};
    for (int i = 0; i < 4; ++i)
        s.MixInto(out, s.Noise(0.04f, gain[i], {0.001f, 0.015f, 0.3f, 0.02f}, 0.25f), at[i]);
    ks::Synth::Clamp(out);
    return s.MakeClip("Crunch", std::move(out));
}

std::shared_ptr<ks::AudioClip> ComposeStep(int index) {
    ks::Synth s(48000, static_cast<uint64_t>(53 + index));
    // A dull thud with a little grit of sand, each footfall a touch lower or brighter.
    const float pitch[] = {110, 96, 124, 102};
    const float grit[] = {0.8f, 0.7f, 0.9f, 0.75f};
    const ks::Envelope thud{0.002f, 0.03f, 0.2f, 0.03f};
    ks::Samples out = s.Noise(0.06f, 0.22f, thud, grit[index]);
    s.MixInto(out, s.Tone(ks::Waveform::Sine, pitch[index], pitch[index] * 0.6f, 0.06f, 0.3f, thud),
              0);
    ks::Synth::Clamp(out);
    return s.MakeClip("Step" + std::to_string(index), std::move(out));
}

}  // namespace

std::shared_ptr<ks::AudioClip> EffectClips::GlassCrack() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeGlassCrack();
    return clip;
}

std::shared_ptr<ks::AudioClip> EffectClips::Click() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeClick();
    return clip;
}

std::shared_ptr<ks::AudioClip> EffectClips::Crunch() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeCrunch();
    return clip;
}

std::shared_ptr<ks::AudioClip> EffectClips::Step(int index) {
    static const std::array<std::shared_ptr<ks::AudioClip>, kSteps> clips = [] {
        std::array<std::shared_ptr<ks::AudioClip>, kSteps> all;
        for (int i = 0; i < kSteps; ++i) all[static_cast<size_t>(i)] = ComposeStep(i);
        return all;
    }();
    const int wrapped = ((index % kSteps) + kSteps) % kSteps;
    return clips[static_cast<size_t>(wrapped)];
}

std::shared_ptr<ks::AudioClip> EffectClips::Coin() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeCoin();
    return clip;
}

std::shared_ptr<ks::AudioClip> EffectClips::Gasp() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeGasp();
    return clip;
}
