// AudioOutput: where mixed sound goes. The headless host uses NullAudioOutput; the window host
// an SdlAudioOutput. Frames are interleaved float stereo.
#pragma once

#include <cstddef>

namespace ks {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    [[nodiscard]] virtual int sampleRate() const = 0;
    // Takes `frames` stereo frames mixed on the main thread.
    virtual void Write(const float* interleaved, size_t frames) = 0;
    // Frames the device still holds, unplayed; the mixer keeps this from running dry.
    [[nodiscard]] virtual size_t queuedFrames() const { return 0; }
    [[nodiscard]] virtual bool isDevice() const { return false; }
    // False for an output that throws the sound away unheard: the mixer then mixes nothing and
    // only moves the sources on, calling Skip in place of Write.
    [[nodiscard]] virtual bool wantsSamples() const { return true; }
    virtual void Skip(size_t frames) { (void)frames; }
};

}  // namespace ks
