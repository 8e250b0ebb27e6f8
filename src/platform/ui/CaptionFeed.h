// CaptionFeed: the sounds the game means to be heard, by clip name, for the captions that show
// them on screen. Audio sources report each clip they start; a sound that a setting keeps
// silent is reported by whoever silenced it, so the captions still tell what happened.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/World.h"

namespace ks {

class CaptionFeed final : public WorldService {
  public:
    static constexpr size_t kHeld = 8;

    explicit CaptionFeed(World&) {}

    // A sound was started (or would have been); the oldest unread one goes when more than
    // kHeld wait. Names longer than a slot's room are kept shortened.
    void Cue(std::string_view clipName);
    // Calls `fn(name)` for each cue since the last call, oldest first, and forgets them.
    template <class Fn>
    void Drain(Fn&& fn) {
        for (size_t i = 0; i < count_; ++i) fn(std::string_view(cues_[(head_ + i) % kHeld]));
        head_ = 0;
        count_ = 0;
    }

  private:
    std::array<std::string, kHeld> cues_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace ks
