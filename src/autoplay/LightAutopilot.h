// The light mode's autopilot: plays the player's part from what a player sees, running while
// the two lower lamp pairs are green and standing still from then until the next green light.
// It steers only while the light mode is shown; the season autopilot taps the tutorial.
#pragma once

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AdminController;

class LightAutopilot : public ks::Component {
    KS_COMPONENT(LightAutopilot, ks::Component)

  private:
    bool on = false;

  public:
    ks::Ref<AdminController> adminController;
    // How far ahead it looks for obstacles and fallen contestants, world units.
    float lookAhead = 2.5f;
    uint32_t avoidMask = 0;
    bool running = false;
    // The lane it keeps to. Runners behind knock over a player who stands in their column, so
    // a lane off the crowd's columns (`runLaneX`, when set) is the safe one; otherwise the
    // player's x when the race starts.
    float laneX = 0;
    bool useRunLane = false;
    float runLaneX = 0;

    void OnDisable() override;
    void Update() override;
    void SetOn(bool value);
    [[nodiscard]] bool IsOn() const { return on; }

  private:
    // True when the lamps of pair `first` and of every pair below it show green on both posts.
    [[nodiscard]] bool GreenFromPair(size_t first) const;
    void Hold(float x, float y);
    void Release();
    // The light mode is the current mode and shown.
    [[nodiscard]] bool LightModeUnderWay() const;
    bool holding_ = false;
    bool laneKnown_ = false;
};
