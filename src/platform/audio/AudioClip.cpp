// Sound data held in memory; its fields are inspectable, the samples are not.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/core/Reflection.h"
#include "platform/log/Log.h"

namespace ks {

// Holds a clip's samples and, for a deferred clip, moves it from waiting to loaded. A nonzero
// frames_ means the samples are still owed: make_ is set until the making starts, then pending_
// carries the worker's result. Ready polls and Load blocks, and both finish through TakeIn, which
// ends the waiting state.
KS_REFLECT_RECORD(AudioClip) {
    t.Field("name", &AudioClip::name);
    t.ReadOnly("sampleRate", &AudioClip::sampleRate);
    t.ReadOnly("channels", &AudioClip::channels);
    t.Property("length", &AudioClip::length);
}

AudioClip::AudioClip(std::string name_, int sampleRate_, int channels_, std::vector<float> samples_)
    : name(std::move(name_)),
      sampleRate(sampleRate_),
      channels(channels_),
      samples(std::move(samples_)) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        Log::Warning("AudioClip '" + name + "': " + std::to_string(channels) + " channel(s) at " +
                     std::to_string(sampleRate) + " Hz is not playable; the clip is left empty");
        channels = 1;
        sampleRate = 48000;
        samples.clear();
    }
    // Stereo needs whole pairs: 5 samples become 4, which is 2 frames.
    if (channels == 2 && samples.size() % 2 != 0) samples.pop_back();
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int sampleRate, int channels,
                                               size_t frames, Maker make) {
    auto clip =
        std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::vector<float>{});
    if (make && frames > 0 && clip->sampleRate == sampleRate) {
        clip->frames_ = frames;
        clip->make_ = std::move(make);
    }
    return clip;
}

size_t AudioClip::frameCount() const {
    // The declared count stands in while samples are owed, so length() is the same before and
    // after loading.
    if (frames_ > 0) return frames_;
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

float AudioClip::length() const {
    return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0;
}

float AudioClip::Sample(size_t frame, int channel) const {
    // Counts the samples actually held, not frameCount(), so a waiting clip reads as 0 rather than
    // past the end.
    const size_t have = channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    if (frame >= have) return 0;
    if (channels == 1) return samples[frame];
    return samples[frame * 2 + static_cast<size_t>(channel & 1)];
}

void AudioClip::TakeIn(const std::vector<float>& made) {
    // Must be computed before frames_ is cleared: 4 stereo frames want 8 samples, so 5 made are
    // padded and 10 are cut.
    const size_t want = frames_ * static_cast<size_t>(channels);
    samples.assign(made.begin(),
                   made.begin() + static_cast<std::ptrdiff_t>(std::min(want, made.size())));
    samples.resize(want, 0.0f);
    frames_ = 0;
    make_ = nullptr;
    // Comes after the copy, because `made` may refer to the vector this future's shared state
    // owns.
    pending_ = {};
}

bool AudioClip::Ready() {
    if (frames_ == 0) return true;
    if (make_) {
        Maker make = std::move(make_);
        make_ = nullptr;
        try {
            // `make` is passed as a copy, so the catch below can still call it.
            pending_ = std::async(std::launch::async, make).share();
        } catch (const std::system_error&) {
            // No thread to spare: make them here, once, rather than never.
            TakeIn(make());
            return true;
        }
        return false;
    }
    // A zero wait only polls, so the caller is not held up by the worker.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    TakeIn(pending_.get());
    return true;
}

void AudioClip::Load() {
    if (frames_ == 0) return;
    if (make_) {
        TakeIn(make_());
        return;
    }
    TakeIn(pending_.get());
}

}  // namespace ks
