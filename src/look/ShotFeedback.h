// ShotFeedback: makes the player's elimination a moment that is seen. When the shot is fired the
// game slows for a beat, the crowd gasps and the camera pushes in; when it lands the view shakes
// and flashes (with "reduce flashing" on, a border pulses instead of the whole screen). The game
// manager dims the screen only after this, and the popup comes later still. Made under the canvas
// before the popups, so its flash never covers one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class Image;
}  // namespace ks

class ShotFeedback : public ks::Component {
    KS_COMPONENT(ShotFeedback, ks::Component)

  public:
    // The slow beat changes the game's clock, so only a host that shows it turns it on: the
    // headless host keeps its timings exact.
    bool slowMotion = true;
    float slowTimeScale = 0.3f;
    float slowSeconds = 0.45f;  // real seconds
    float punchDistance = 3.5f;
    float punchSeconds = 0.8f;
    float shakeAmplitude = 0.35f;
    float shakeSeconds = 0.5f;
    ks::Color flashColor{1, 0.92f, 0.88f, 0.7f};
    float flashSeconds = 0.35f;

    ks::Ref<ks::Image> flash;
    ks::Ref<ks::GameObject> border;

    // What a shot looks like, called when the player's shot is fired and when it lands.
    void OnShotFired();
    void OnShotLanded();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    [[nodiscard]] bool Calm();
    void EndSlowMotion();

    bool fired_ = false, landed_ = false;  // the player's state last frame
    bool slowing_ = false;
    float slowAge_ = 0;
    float flashAge_ = 1e9f;
};
