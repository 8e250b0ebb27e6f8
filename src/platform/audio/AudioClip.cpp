// Sound data held in memory; its fields are inspectable, the samples are not.
#include "platform/audio/AudioClip.h"

#include "platform/core/Reflection.h"
#include "platform/log/Log.h"

namespace ks {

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
    if (channels == 2 && samples.size() % 2 != 0) samples.pop_back();
}

size_t AudioClip::frameCount() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

float AudioClip::length() const {
    return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0;
}

float AudioClip::Sample(size_t frame, int channel) const {
    if (frame >= frameCount()) return 0;
    if (channels == 1) return samples[frame];
    return samples[frame * 2 + static_cast<size_t>(channel & 1)];
}

}  // namespace ks
