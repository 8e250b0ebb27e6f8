// The season's autopilot: plays a whole season as a person would, from what is on screen. It
// reads the tutorial and taps play, closes interstitial ads, presses NEXT after a win and RETRY
// after a loss, and switches each mode's own autopilot, which plays that mode's part. Driven by
// --autopilot and the protocol's "autopilot" op.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Button;
}
class LightAutopilot;
class BridgeAutopilot;
class CandyAutopilot;

class SeasonAutopilot : public ks::Component {
    KS_COMPONENT(SeasonAutopilot, ks::Component)

  private:
    bool on = false;

  public:
    ks::Ref<LightAutopilot> lightPilot;
    ks::Ref<BridgeAutopilot> bridgePilot;
    ks::Ref<CandyAutopilot> candyPilot;
    ks::Ref<ks::Button> nextButton;
    ks::Ref<ks::Button> retryButton;
    // Seconds it looks at a screen (tutorial, popup, ad) before it taps, as a person would.
    float readSeconds = 1.0f;
    // Results it has pressed through since it was switched on.
    int winsSeen = 0;
    int lossesSeen = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void SetOn(bool value);
    [[nodiscard]] bool IsOn() const { return on; }

  private:
    enum class Screen { None, Tutorial, Ad, Win, Lose };
    [[nodiscard]] Screen CurrentScreen() const;
    void Act(Screen screen);
    Screen screen_ = Screen::None;
    float screenSeconds_ = 0;
};
