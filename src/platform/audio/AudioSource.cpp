// A playing clip on an object: play, stop, pause, position, and the mixing of its samples.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/CaptionFeed.h"

namespace ks {

KS_REFLECT(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Property("volume", &AudioSource::GetVolume, &AudioSource::SetVolume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Property("pitch", &AudioSource::GetPitch, &AudioSource::SetPitch);
    t.Field("duck", &AudioSource::duck);
    t.Property("isPlaying", &AudioSource::isPlaying);
    t.Property("time", &AudioSource::time, &AudioSource::SetTime);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      pitch(other.pitch),
      duck(other.duck) {}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on '" + World::PathOf(gameObject()) + "': no clip to play");
        return;
    }
    position_ = 0;
    playing_ = true;
    paused_ = false;
    if (auto* captions = world().FindService<CaptionFeed>()) captions->Cue(clip->name);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Pause() {
    // Keeps position_, so UnPause resumes at the same frame; a stopped source ignores the call.
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

float AudioSource::time() const {
    if (!clip || clip->sampleRate <= 0) return 0;
    return static_cast<float>(position_ / clip->sampleRate);
}

void AudioSource::SetTime(float seconds) {
    if (!clip || !std::isfinite(seconds)) return;
    // The end itself is allowed: the next Walk then stops a one-shot or wraps a loop to 0.
    position_ = std::clamp(static_cast<double>(seconds) * clip->sampleRate, 0.0,
                           static_cast<double>(clip->frameCount()));
}

void AudioSource::SetVolume(float v) {
    // Must come before the clamp, which would let NaN through.
    if (!std::isfinite(v)) {
        Log::Warning("AudioSource: a volume must be a number; kept " + std::to_string(volume));
        return;
    }
    volume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
    if (!std::isfinite(p) || p <= 0) {
        Log::Warning("AudioSource: pitch " + std::to_string(p) + " refused; kept " +
                     std::to_string(pitch));
        return;
    }
    pitch = p;
}

void AudioSource::OnEnable() {
    world().Service<AudioMixer>().Add(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A hidden source falls silent, as the sound pool relies on.
    Stop();
    if (auto* mixer = world().FindService<AudioMixer>()) mixer->Remove(*this);
}

namespace {
// How many frames from `base` (before `end`) play before the position reaches `end`: the least k
// with base + k * step >= end, by the very sum the walk moves by, so a heard and an unheard
// source end and wrap in the same frame. At most `most + 1`.
size_t FramesBeforeEnd(double base, double step, double end, size_t most) {
    const auto at = [&](size_t k) { return base + static_cast<double>(k) * step; };
    const double estimate = std::ceil((end - base) / step);
    size_t k = estimate >= static_cast<double>(most) + 1
                   ? most + 1
                   : std::max<size_t>(static_cast<size_t>(estimate), 1);
    while (k > 1 && at(k - 1) >= end) --k;
    while (k <= most && at(k) < end) ++k;
    return k;
}
}  // namespace

// The play position moves in runs up to the clip's end: each run's frames sit at base + i * step,
// and the position after it is base + run * step, so the walk costs a few operations per run
// (per wrap of a loop), not per frame, when nothing is heard.
template <class Hear>
void AudioSource::Walk(size_t frames, int outputRate, Hear&& hear) {
    if (!isPlaying() || !clip || outputRate <= 0) return;
    const size_t count = clip->frameCount();
    if (count == 0) {
        playing_ = false;
        return;
    }
    const float p = (std::isfinite(pitch) && pitch > 0) ? pitch : 1.0f;
    const double step = static_cast<double>(clip->sampleRate) / outputRate * p;
    const double end = static_cast<double>(count);
    size_t f = 0;
    while (f < frames) {
        if (position_ >= end) {
            if (!loop) {
                playing_ = false;
                position_ = 0;
                return;
            }
            position_ = std::fmod(position_, end);
        }
        const size_t left = frames - f;
        const size_t run = std::min(FramesBeforeEnd(position_, step, end, left), left);
        hear(f, run, position_, step, count);
        position_ += static_cast<double>(run) * step;
        f += run;
    }
    if (!loop && position_ >= end) {
        playing_ = false;
        position_ = 0;
    }
}

void AudioSource::MixInto(float* out, size_t frames, int outputRate) {
    // A deferred clip starts being made the first time it is heard and is silent until it is in.
    if (clip && isPlaying()) clip->Ready();
    const float gain =
        std::clamp(volume, 0.0f, 1.0f) * (std::isfinite(duck) ? std::clamp(duck, 0.0f, 1.0f) : 1);
    Walk(frames, outputRate, [&](size_t first, size_t run, double base, double step, size_t count) {
        for (size_t k = 0; k < run; ++k) {
            // Linear interpolation between neighbouring frames; a loop reads across its seam.
            const double at = base + static_cast<double>(k) * step;
            const auto i = static_cast<size_t>(at);
            const float frac = static_cast<float>(at - static_cast<double>(i));
            const size_t j = i + 1 < count ? i + 1 : (loop ? 0 : count);
            float* frame = out + (first + k) * 2;
            for (int ch = 0; ch < 2; ++ch) {
                const float a = clip->Sample(i, ch);
                const float b = clip->Sample(j, ch);
                frame[ch] += gain * (a + (b - a) * frac);
            }
        }
    });
}

void AudioSource::Advance(size_t frames, int outputRate) {
    Walk(frames, outputRate, [](size_t, size_t, double, double, size_t) {});
}

}  // namespace ks
