// NullAudioOutput: swallows the mix (headless runs, or when no audio device opens), counting
// what it was given and keeping the loudest sample for tests and diagnostics.
#pragma once

#include <cstdint>

#include "platform/audio/AudioOutput.h"

namespace ks {

class NullAudioOutput : public AudioOutput {
  public:
    explicit NullAudioOutput(int sampleRate = 48000) : sampleRate_(sampleRate) {}

    [[nodiscard]] int sampleRate() const override { return sampleRate_; }
    void Write(const float* interleaved, size_t frames) override;

    [[nodiscard]] uint64_t framesWritten() const { return framesWritten_; }
    [[nodiscard]] float peak() const { return peak_; }

  private:
    int sampleRate_;
    uint64_t framesWritten_ = 0;
    float peak_ = 0;
};

}  // namespace ks
