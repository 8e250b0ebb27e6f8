// AudioClip: a sound held in memory as interleaved float samples, shared by the sources that
// play it. Most clips are made whole at start-up (see Synth). A long one (a piece of music) can
// be deferred: its length is known at once, and its samples are made on a worker thread the
// first time a mixer that plays to a device wants them, so the start-up path and a game without
// sound never pay for them. Until they are in, the clip plays as silence of its full length.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ReflectionDecl.h"

namespace ks {

class AudioClip {
    KS_RECORD(AudioClip)

  public:
    using Maker = std::function<std::vector<float>()>;

    AudioClip() = default;
    // Mono or stereo; anything else is refused with a warning and the clip stays empty.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip of `frames` frames whose samples `make` returns when first wanted; what it returns
    // is cut or padded with silence to that length.
    static std::shared_ptr<AudioClip> Deferred(std::string name, int sampleRate, int channels,
                                               size_t frames, Maker make);

    std::string name;
    int sampleRate = 48000;
    int channels = 1;
    std::vector<float> samples;  // interleaved when stereo; empty while a deferred clip waits

    [[nodiscard]] size_t frameCount() const;
    [[nodiscard]] float length() const;  // seconds
    // Sample of `channel` at `frame`; 0 outside the clip or before its samples are in, mono reads
    // the same on both.
    [[nodiscard]] float Sample(size_t frame, int channel) const;

    // For whoever is about to hear the clip: starts a deferred clip's making if it is not under
    // way and takes the samples in once made. True when the samples are there; cheap after.
    bool Ready();
    // Makes a deferred clip's samples now if they are not in, waiting for a worker already at it.
    void Load();

  private:
    void TakeIn(const std::vector<float>& made);

    size_t frames_ = 0;  // the declared length while deferred samples are not in
    Maker make_;         // until the making starts
    // The worker's result; the last holder waits for a worker still at it, so none outlives it.
    std::shared_future<std::vector<float>> pending_;
};

}  // namespace ks
