#include "audiofx/EffectClips.h"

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

}  // namespace

std::shared_ptr<ks::AudioClip> EffectClips::Coin() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeCoin();
    return clip;
}

std::shared_ptr<ks::AudioClip> EffectClips::Gasp() {
    static const std::shared_ptr<ks::AudioClip> clip = ComposeGasp();
    return clip;
}
