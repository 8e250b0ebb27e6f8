// Mixes the playing sources each frame and feeds the output, keeping its buffer between frames.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"

namespace ks {

namespace {
// A frame that owes more than this (a stall, a debugger stop) mixes only this much, so the
// sources skip ahead rather than the mixer flooding the device.
constexpr double kMaxSecondsPerFrame = 0.25;
}  // namespace

namespace {
// Until a host sets a device, the sound goes nowhere and is not mixed at all.
std::unique_ptr<AudioOutput> SilentOutput() {
    return std::make_unique<NullAudioOutput>(48000, false);
}
}  // namespace

AudioMixer::AudioMixer(World& world) : world_(world), output_(SilentOutput()) {
    buffer_.reserve(static_cast<size_t>(output_->sampleRate() / 10) * 2);
}

AudioMixer::~AudioMixer() {
    for (AudioSource* s : sources_)
        if (s) s->mixerSlot_ = -1;
}

void AudioMixer::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = output ? std::move(output) : SilentOutput();
    owedFrames_ = 0;
}

void AudioMixer::OnAfterLateUpdate(World& world) {
    // The audio clock runs on real time: a paused game still plays its sounds.
    const double rate = output_->sampleRate();
    const double dt = std::min<double>(world.time().unscaledDeltaTime(), kMaxSecondsPerFrame);
    owedFrames_ += dt * rate;
    const auto frames = static_cast<size_t>(owedFrames_);
    owedFrames_ -= static_cast<double>(frames);
    if (!output_->wantsSamples()) {
        Advance(frames);
        if (frames > 0) output_->Skip(frames);
        return;
    }
    Mix(frames);
    if (frames > 0) output_->Write(buffer_.data(), frames);
}

void AudioMixer::Advance(size_t frames) {
    lastFrames_ = 0;
    const int rate = output_->sampleRate();
    walking_ = true;
    for (AudioSource* s : sources_) {
        if (!s || s->IsDestroyed() || !s->isActiveAndEnabled()) continue;
        s->Advance(frames, rate);
    }
    walking_ = false;
    if (dirty_) Compact();
}

void AudioMixer::Mix(size_t frames) {
    if (buffer_.size() < frames * 2) buffer_.resize(frames * 2);
    std::fill(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(frames * 2), 0.0f);
    lastFrames_ = frames;
    const int rate = output_->sampleRate();
    walking_ = true;
    for (AudioSource* s : sources_) {
        if (!s || s->IsDestroyed() || !s->isActiveAndEnabled()) continue;
        s->MixInto(buffer_.data(), frames, rate);
    }
    walking_ = false;
    if (dirty_) Compact();
    const float master = std::isfinite(masterVolume) ? std::clamp(masterVolume, 0.0f, 1.0f) : 1;
    Limit(frames, master);
}

// A peak limiter with an instant attack: the gain drops at once to what keeps the frame under the
// ceiling and recovers smoothly, so the sum never clips and a burst does not crackle.
void AudioMixer::Limit(size_t frames, float master) {
    const float rate = static_cast<float>(std::max(output_->sampleRate(), 1));
    const float release = std::max(limiterReleaseSeconds, 0.001f) * rate;
    const float recover = 1.0f - std::exp(-1.0f / release);
    float gain = std::isfinite(limiterGain_) ? limiterGain_ : 1.0f;
    for (size_t f = 0; f < frames; ++f) {
        float& l = buffer_[2 * f];
        float& r = buffer_[2 * f + 1];
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        l *= master, r *= master;
        gain += (1.0f - gain) * recover;
        const float peak = std::max(std::abs(l), std::abs(r));
        if (peak * gain > kLimiterCeiling) gain = kLimiterCeiling / peak;
        l = std::clamp(l * gain, -kLimiterCeiling, kLimiterCeiling);
        r = std::clamp(r * gain, -kLimiterCeiling, kLimiterCeiling);
    }
    limiterGain_ = gain;
}

size_t AudioMixer::playingCount() const {
    size_t n = 0;
    for (const AudioSource* s : sources_)
        if (s && s->isPlaying()) ++n;
    return n;
}

void AudioMixer::OnSceneUnload(World&) {
    for (AudioSource* s : sources_)
        if (s) s->mixerSlot_ = -1;
    sources_.clear();
    dirty_ = false;
}

void AudioMixer::Add(AudioSource& source) {
    if (source.mixerSlot_ >= 0) return;
    source.mixerSlot_ = static_cast<int>(sources_.size());
    sources_.push_back(&source);
}

void AudioMixer::Remove(AudioSource& source) {
    const int slot = source.mixerSlot_;
    if (slot < 0 || slot >= static_cast<int>(sources_.size()) ||
        sources_[static_cast<size_t>(slot)] != &source)
        return;
    source.mixerSlot_ = -1;
    if (walking_) {
        sources_[static_cast<size_t>(slot)] = nullptr;
        dirty_ = true;
        return;
    }
    AudioSource* last = sources_.back();
    sources_.pop_back();
    if (last == &source) return;
    sources_[static_cast<size_t>(slot)] = last;
    if (last) last->mixerSlot_ = slot;
}

void AudioMixer::Compact() {
    size_t out = 0;
    for (AudioSource* s : sources_) {
        if (!s) continue;
        s->mixerSlot_ = static_cast<int>(out);
        sources_[out++] = s;
    }
    sources_.resize(out);
    dirty_ = false;
}

}  // namespace ks
