// AudioClip: a sound held in memory as interleaved float samples, shared by the sources that
// play it. Clips are made at start-up (see Synth), never streamed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ReflectionDecl.h"

namespace ks {

class AudioClip {
    KS_RECORD(AudioClip)

  public:
    AudioClip() = default;
    // Mono or stereo; anything else is refused with a warning and the clip stays empty.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    std::string name;
    int sampleRate = 48000;
    int channels = 1;
    std::vector<float> samples;  // interleaved when stereo

    [[nodiscard]] size_t frameCount() const;
    [[nodiscard]] float length() const;  // seconds
    // Sample of `channel` at `frame`; 0 outside the clip, mono reads the same on both.
    [[nodiscard]] float Sample(size_t frame, int channel) const;
};

}  // namespace ks
