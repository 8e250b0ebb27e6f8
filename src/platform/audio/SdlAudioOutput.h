// SdlAudioOutput: an SDL audio device (float stereo, 48 kHz) fed from a lock-protected ring
// buffer that the mixer fills on the main thread and the device callback drains.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace ks {

class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr int kSampleRate = 48000;

    // Null when no device opens (one log line says why); the caller then uses a NullAudioOutput.
    static std::unique_ptr<SdlAudioOutput> Open(float bufferSeconds = 0.25f);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    [[nodiscard]] int sampleRate() const override { return kSampleRate; }
    // Frames beyond the ring's free room are dropped (the device fell behind).
    void Write(const float* interleaved, size_t frames) override;
    [[nodiscard]] size_t queuedFrames() const override;
    [[nodiscard]] bool isDevice() const override { return true; }

  private:
    SdlAudioOutput(uint32_t device, size_t capacityFrames);
    static void Callback(void* self, uint8_t* stream, int bytes);
    void Drain(float* out, size_t frames);

    uint32_t device_ = 0;
    mutable std::mutex mutex_;
    std::vector<float> ring_;  // capacity × 2 samples
    size_t capacity_ = 0;      // frames
    size_t head_ = 0;          // next frame to read
    size_t size_ = 0;          // frames held
};

}  // namespace ks
