// Presses the primary pointer for the candy autopilot at the start of a frame, before any
// component reads input, as a host delivers a player's tap; the press lasts one frame.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/World.h"

class AutopilotTap final : public ks::WorldService {
  public:
    explicit AutopilotTap(ks::World&) {}

    // The pointer goes down at `screenPixels` at the start of the next frame and up a frame later.
    void Tap(ks::Vec2 screenPixels);
    // Lets go at once if the pointer is held, and drops a tap not yet delivered.
    void Release(ks::World& world);
    [[nodiscard]] bool busy() const { return pending_ || held_; }

    void OnFrameStart(ks::World& world) override;
    void OnSceneUnload(ks::World& world) override;

  private:
    bool pending_ = false;
    bool held_ = false;
    ks::Vec2 at_{0};
};
