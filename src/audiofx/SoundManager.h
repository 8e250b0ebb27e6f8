// Plays the game's short and looping sound effects from a pool of audio sources, keeps the
// sound and vibration settings in the key/value store and drives the vibration service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/ReflectionDecl.h"

namespace ks {
class AudioClip;
class AudioSource;
class Image;
}  // namespace ks

// Index of a clip in SoundManager::singleSoundClips.
enum class SingleSoundFx : int32_t {
    Button = 0,
    Death = 1,
    Shoot = 2,
    Countdown = 3,
    StartScan = 4,
    Cenfetti = 5,
    GlassBreak = 6,
    HitGlass = 7,
};
KS_ENUM_NAMES(SingleSoundFx, "Button", "Death", "Shoot", "Countdown", "StartScan", "Cenfetti",
              "GlassBreak", "HitGlass")

// Index of a looping source in SoundManager::loopSoundFxs.
enum class LoopSoundFx : int32_t { Pop = 0 };
KS_ENUM_NAMES(LoopSoundFx, "Pop")

class SoundManager : public ks::Component {
    KS_COMPONENT(SoundManager, ks::Component)

  public:
    static constexpr int kMaxPoolSize = 20;
    static constexpr int kVibrateMilliseconds = 15;

    static inline ks::Ref<SoundManager> Instance;

    ks::Ref<ks::AudioSource> bgMusic;
    std::vector<std::shared_ptr<ks::AudioClip>> singleSoundClips;
    std::vector<ks::Ref<ks::AudioSource>> singleSoundFxs;
    std::vector<ks::Ref<ks::AudioSource>> singleSoundActived;
    int singleSoundIndex = 0;
    ks::Ref<ks::AudioSource> singleAudioSource;
    std::vector<ks::Ref<ks::AudioSource>> loopSoundFxs;
    std::vector<std::shared_ptr<ks::AudioClip>> loopSoundClips;
    std::vector<ks::Ref<ks::AudioSource>> loopSoundActived;
    bool isSoundFxTurnOn = true;
    bool isVibrateTurnOn = true;
    ks::Ref<ks::Image> settingSoundImg;
    ks::Ref<ks::Image> settingVibrateImg;
    ks::Ref<ks::Image> pauseSoundImg;
    ks::Ref<ks::Image> pauseVibrateImg;
    std::string soundOn;     // sprite name
    std::string soundOff;    // sprite name
    std::string vibrateOn;   // sprite name
    std::string vibrateOff;  // sprite name

    [[nodiscard]] int GetSingleSoundIndex() const { return singleSoundIndex; }
    void SetSingleSoundIndex(int value);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void PlaySingleSoundFx(SingleSoundFx singleSoundFx, bool isVibrate);
    void PlaySingleSoundFx(const std::shared_ptr<ks::AudioClip>& clip, bool isVibrate);
    ks::AudioSource* PlayAndReturnSingleSoundFx(SingleSoundFx singleSoundFx, bool isVibrate);
    ks::AudioSource* PlayAndReturnSingleSoundFx(const std::shared_ptr<ks::AudioClip>& clip,
                                                bool isVibrate);
    void PlayButtonSound();
    // The soft click every pressed button makes.
    void PlayClickSound();
    void PlayLoopSoundFx(LoopSoundFx loopSoundFx);
    void StopLoopSoundFx(LoopSoundFx loopSoundFx);
    void StopAllLoopSound();
    void TurnOnOffSound();
    void TurnOnOffVibrate();
    void Vibrate();
    void VibrateByTurn(int counter, float allDuration);
    void FadeOutHaftBgMusic();
    void PlayRandomSoundHit();
    ks::AudioSource* GetOrNewSingleSoundFx();
    ks::Routine WaitForPlayComplete(ks::Ref<ks::AudioSource> audioSource);
    void RefreshIcons();

  private:
    ks::Routine VibrateRoutine(int counter, float allDuration);
    std::vector<ks::RoutineHandle> waits_;  // the pending end-of-effect wait of each pool source
    // A press clicks at the end of its frame, unless a listener already played the button sound.
    bool clickPending_ = false;
    int64_t pressFrame_ = -1;
    int64_t buttonSoundFrame_ = -1;
};
