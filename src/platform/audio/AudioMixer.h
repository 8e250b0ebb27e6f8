// AudioMixer: the world service that mixes every playing source on an active object into float
// stereo frames (volume, sum, then a limiter that keeps the peaks under its ceiling, so a volley
// of sounds is turned down together instead of clipping) and hands them to the output. Sources move
// by the game's audio clock: each frame mixes that frame's real time worth of samples, or, for an
// output that wants no samples, only moves the sources on by as much.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/World.h"

namespace ks {

class AudioSource;

class AudioMixer : public WorldService {
  public:
    explicit AudioMixer(World& world);
    ~AudioMixer() override;

    void OnAfterLateUpdate(World& world) override;
    void OnSceneUnload(World& world) override;

    // A null output is used until one is set.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    [[nodiscard]] AudioOutput& output() { return *output_; }
    [[nodiscard]] int sampleRate() const { return output_->sampleRate(); }
    float masterVolume = 1;
    // The limiter: no mixed sample goes past the ceiling; the gain it took away comes back over
    // about `limiterReleaseSeconds`.
    static constexpr float kLimiterCeiling = 0.95f;
    float limiterReleaseSeconds = 0.25f;
    [[nodiscard]] float limiterGain() const { return limiterGain_; }

    // Mixes `frames` frames now and moves the sources on; the frames stay readable in lastMix.
    void Mix(size_t frames);
    // Moves the sources on by `frames` frames as Mix would, mixing nothing (lastMix is empty).
    void Advance(size_t frames);
    // Interleaved L, R of the last Mix.
    [[nodiscard]] const float* lastMix() const { return buffer_.data(); }
    [[nodiscard]] size_t lastMixFrames() const { return lastFrames_; }
    [[nodiscard]] size_t playingCount() const;

    // Sources enlist themselves while enabled on an active object.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

  private:
    void Compact();
    void Limit(size_t frames, float master);

    World& world_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<AudioSource*> sources_;
    std::vector<float> buffer_;
    size_t lastFrames_ = 0;
    double owedFrames_ = 0;  // fraction of a frame carried between game frames
    float limiterGain_ = 1;  // carried between mixes, so a long peak is not pumped
    bool walking_ = false;
    bool dirty_ = false;
};

}  // namespace ks
