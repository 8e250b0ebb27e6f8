// MusicTracks: the game's two pieces of music, composed in code the first time they are heard
// (on a worker, see AudioClip::Deferred) and shared after:
// a calm one for the tutorial and the menus (a soft pad, a walking bass, a bell melody, brushed
// hats) and a tense one for play (a driving bass, an arpeggio, a lead, kick, snare and hats).
// Each runs well over half a minute before it repeats: its melody is drawn bar by bar from a
// fixed pattern generator, not looped.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

class MusicTracks {
  public:
    static std::shared_ptr<ks::AudioClip> Calm();
    static std::shared_ptr<ks::AudioClip> Race();
};
