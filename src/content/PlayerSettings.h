// The player's own settings beyond the sound manager's two: the music switch and volume, reduce
// flashing, large text, captions and the key bindings. Read from the settings store when the
// scene is made, applied at once, and written back on every change.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace ks {
class AudioSource;
class Canvas;
}  // namespace ks

class PlayerSettings : public ks::Component {
    KS_COMPONENT(PlayerSettings, ks::Component)

  public:
    static constexpr int kVolumeStep = 20;
    static inline ks::Ref<PlayerSettings> Instance;

    ks::Ref<ks::AudioSource> bgMusic;
    ks::Ref<ks::Canvas> canvas;
    float largeTextScale = 1.3f;

    bool musicOn = true;
    int musicVolume = 100;  // percent of the music's own volume
    bool reduceFlashing = false;
    bool largeText = false;
    bool captions = false;

    void Awake() override;
    void Start() override;

    void SetMusicOn(bool on);
    void SetMusicVolume(int percent);
    void SetReduceFlashing(bool on);
    void SetLargeText(bool on);
    void SetCaptions(bool on);
    // False (nothing stored) for a key the game keeps for itself (Escape, F1, F11, F12).
    bool SetBinding(ks::Action action, ks::Key key);
    [[nodiscard]] static bool IsBindable(ks::Key key);

  private:
    void Load();
    void ApplyMusic();
    void ApplyText();
    float musicBaseVolume_ = -1;  // the source's own volume, taken when the scene starts
};
