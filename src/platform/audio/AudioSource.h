// AudioSource: plays one clip on its object at a volume, once or looping. The AudioMixer
// moves its play position as the game's audio clock runs and mixes what it hears.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace ks {

class AudioSource : public Component {
    KS_COMPONENT(AudioSource, Component)

  public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy does not play until asked

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = false;  // plays each time it is enabled
    float pitch = 1;           // playback rate; 0 or less is refused
    // A second gain on top of the volume, for a moment's ducking (music under a cue) that
    // leaves the volume the player chose alone; 0..1.
    float duck = 1;

    // From the start of the clip; a source without a clip warns and stays silent.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    // Play position in seconds of the clip.
    [[nodiscard]] float time() const;
    void SetTime(float seconds);
    [[nodiscard]] double positionFrames() const { return position_; }
    void SetVolume(float v);
    [[nodiscard]] float GetVolume() const { return volume; }
    void SetPitch(float p);
    [[nodiscard]] float GetPitch() const { return pitch; }

    void OnEnable() override;
    void OnDisable() override;

    // Mixer only: adds `frames` stereo frames of this source at `outputRate` into `out`
    // (interleaved L, R) and moves the play position; a one-shot stops at its end.
    void MixInto(float* out, size_t frames, int outputRate);
    // Mixer only: moves the play position exactly as MixInto would, hearing nothing.
    void Advance(size_t frames, int outputRate);

  private:
    // The play position's walk shared by both: `hear(firstFrame, frames, base, step, clipFrames)`
    // for each run of frames before the clip's end, the run's frame k at clip frame base + k*step.
    template <class Hear>
    void Walk(size_t frames, int outputRate, Hear&& hear);

    double position_ = 0;  // in clip frames
    bool playing_ = false;
    bool paused_ = false;

    friend class AudioMixer;
    int mixerSlot_ = -1;
};

}  // namespace ks
