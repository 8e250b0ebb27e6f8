// EffectClips: short effects the presentation plays, composed at first use and shared after: a
// bright coin chime for each coin landing on the counter, and the crowd's gasp when the player
// is shot.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

class EffectClips {
  public:
    static std::shared_ptr<ks::AudioClip> Coin();
    static std::shared_ptr<ks::AudioClip> Gasp();
};
