// MusicDirector: picks the music for the moment and ducks it under the referee's red light. The
// calm piece plays over the tutorial, the results and the menus; the tense one while a mode is
// played. A change of piece starts the new one from its beginning, unless the player has the
// music off, when it waits paused. The ducking eases the music down and back over a fraction of
// a second and never touches the volume the player chose.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/events/EventBus.h"

namespace ks {
class AudioSource;
}

class MusicDirector : public ks::Component {
    KS_COMPONENT(MusicDirector, ks::Component)

  public:
    ks::Ref<ks::AudioSource> music;
    std::shared_ptr<ks::AudioClip> calmClip;
    std::shared_ptr<ks::AudioClip> raceClip;
    float duckLevel = 0.35f;    // of the music's volume while the light is red
    float duckSeconds = 0.25f;  // to go most of the way down or back up

    [[nodiscard]] bool playingRace() const { return race_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    [[nodiscard]] bool WantRace() const;
    void Switch(bool race);

    ks::EventToken onGreen_, onRed_;
    bool red_ = false;
    bool race_ = false;
};
