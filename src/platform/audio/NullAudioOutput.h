// NullAudioOutput: swallows the mix (headless runs, or when no audio device opens), counting
// the frames and, when asked to measure, keeping the loudest sample for tests and diagnostics.
#pragma once

#include <cstdint>

#include "platform/audio/AudioOutput.h"

namespace ks {

class NullAudioOutput : public AudioOutput {
  public:
    // `measure` false: nothing is mixed for it at all (a headless run's default), so the peak
    // stays 0 while the frames are still counted and the sources still play to their ends.
    explicit NullAudioOutput(int sampleRate = 48000, bool measure = true)
        : sampleRate_(sampleRate), measure_(measure) {}

    [[nodiscard]] int sampleRate() const override { return sampleRate_; }
    void Write(const float* interleaved, size_t frames) override;
    [[nodiscard]] bool wantsSamples() const override { return measure_; }
    void Skip(size_t frames) override { framesWritten_ += frames; }

    [[nodiscard]] uint64_t framesWritten() const { return framesWritten_; }
    [[nodiscard]] float peak() const { return peak_; }

  private:
    int sampleRate_;
    bool measure_;
    uint64_t framesWritten_ = 0;
    float peak_ = 0;
};

}  // namespace ks
