// The candy mode's autopilot: while the candy mode is played it picks a candy from the selection
// popup, then taps to keep the force-bar pointer in the fastest band that does not crack the
// candy, judging only from what a player sees: the pointer's place on the bar and the force text.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class CandyCutController;
class PopupAnim;

class CandyAutopilot : public ks::Component {
    KS_COMPONENT(CandyAutopilot, ks::Component)

  private:
    bool on = false;

  public:
    ks::Ref<PopupAnim> selectPopup;
    // Seconds it looks at the choice before tapping a candy, as a person would.
    float readSeconds = 0.8f;
    // The top of the stretch of the bar it keeps the pointer in, 0 (start) to 1 (end): the top
    // of the band drawn on the bar as fast and safe.
    float holdHigh = 0.7f;
    // Above this force reading it stops tapping and lets the force drain.
    float forceCeiling = 30;
    // The shortest time between two taps, a little longer than a tap's push.
    float minTapInterval = 0.35f;
    // Where on the screen it taps: a spot with no control on it.
    ks::Vec2 tapScreenPoint{540, 640};

    void Update() override;
    void OnDisable() override;
    void SetOn(bool value);
    [[nodiscard]] bool IsOn() const { return on; }

  private:
    void HandleChoice();
    void HandleCut();
    [[nodiscard]] CandyCutController* FindController();
    void ResetCutReading();

    ks::Ref<CandyCutController> controller_;
    float popupShown_ = 0;
    bool chosen_ = false;
    bool reading_ = false;  // a cut is being read; the fields below hold its last frame
    float lastPos_ = 0;
    float sinceTap_ = 0;
    float tapPos_ = 0;
    float peakPos_ = 0;
    float rise_ = 0;  // how far the last tap pushed the pointer
};
