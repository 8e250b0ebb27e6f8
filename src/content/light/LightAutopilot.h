// The light mode's autopilot: plays the player's part from what a player sees, running while
// every lamp is green and standing still from the first red lamp until the next green light.
#pragma once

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
    // The lane it keeps to: the player's x when the autopilot was switched on.
    float laneX = 0;
    // Seconds it looks at the tutorial overlay before tapping play, as a person would.
    float tutorialReadSeconds = 1.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void SetOn(bool value);
    [[nodiscard]] bool IsOn() const { return on; }

  private:
    // True when all six lamps show green.
    [[nodiscard]] bool AllGreen() const;
    void Hold(float x, float y);
    // Taps play once the tutorial overlay has been up for a moment; true while it is up.
    bool HandleTutorial();
    float tutorialShown_ = 0;
    bool laneKnown_ = false;
};
