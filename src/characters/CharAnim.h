// Relays a bot's animation events (end of tumble, steps) to the bot on the parent object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class AudioSource;
}
class CharacterBase;

class CharAnim : public ks::Component {
    KS_COMPONENT(CharAnim, ks::Component)

  private:
    ks::Ref<CharacterBase> characterParent;
    ks::Ref<ks::AudioSource> audioSource;

  public:
    void Awake() override;
    void EndFalling();
    void Footstep();
    void Walkstep();
};
