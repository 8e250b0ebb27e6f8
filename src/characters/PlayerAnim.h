// Relays the player's animation events (end of tumble, footsteps) to the player.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class AudioSource;
}
class CharacterBase;

class PlayerAnim : public ks::Component {
    KS_COMPONENT(PlayerAnim, ks::Component)

  private:
    ks::Ref<CharacterBase> characterParent;
    ks::Ref<ks::AudioSource> audioSource;

  public:
    void Awake() override;
    void EndFalling();
    void Footstep();
};
