// EffectClips: short effects the presentation plays, composed at first use and shared after: a
// bright coin chime for each coin landing on the counter, the crowd's gasp when the player is
// shot, the tick of a glass panel cracking, a button's click, a crunchy scrape for the needle
// while it cuts, and a handful of different footfalls so a running crowd does not tick.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

class EffectClips {
  public:
    static std::shared_ptr<ks::AudioClip> Coin();
    static std::shared_ptr<ks::AudioClip> Gasp();
    static std::shared_ptr<ks::AudioClip> GlassCrack();
    static std::shared_ptr<ks::AudioClip> Click();
    static std::shared_ptr<ks::AudioClip> Crunch();
    // One of kSteps footfalls (any index is taken round into range).
    static constexpr int kSteps = 4;
    static std::shared_ptr<ks::AudioClip> Step(int index);
};
