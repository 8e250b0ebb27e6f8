// The glass bridge's autopilot: during the showing it remembers which panel of each pair lit
// green, from the panels' colours as the player sees them; when the jump buttons appear it
// presses the remembered side for each pair in turn, once the player stands still on a panel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Button;
}
class GlassBridgeController;

class BridgeAutopilot : public ks::Component {
    KS_COMPONENT(BridgeAutopilot, ks::Component)

  private:
    bool on = false;

  public:
    static constexpr int kMaxPairs = 16;
    // Seconds the player stands on a panel before the next jump, as a person would.
    float readSeconds = 0.4f;
    // Pairs whose holding side it has seen lit in this visit.
    int pairsRemembered = 0;

    void Update() override;
    void SetOn(bool value);
    [[nodiscard]] bool IsOn() const { return on; }
    // The remembered side of a pair (0 left, 1 right), or -1 when it never lit.
    [[nodiscard]] int RememberedSide(int pair) const;

  private:
    // The bridge of the current mode when the bridge mode is shown, else null.
    GlassBridgeController* CurrentBridge();
    void Forget();
    void Watch(const GlassBridgeController& bridge);
    void Play(GlassBridgeController& bridge);

    ks::Ref<ks::GameObject> mode_;
    ks::Ref<GlassBridgeController> bridge_;
    ks::Ref<ks::Button> left_;
    ks::Ref<ks::Button> right_;
    std::array<int8_t, kMaxPairs> side_{};
    ks::Vec3 lastPlayerPos_{0};
    float stillSeconds_ = 0;
    bool inVisit_ = false;
};
