// Celebration: what a win gives the player to see. A coin counter in the HUD always shows the
// total; when coins are won, a handful of coins fly from the player up to it and the number counts
// up as they land, each with a chime. The confetti bursts over the player instead of wherever it
// was last put. Made under the canvas before the popups, so the popups cover its coins.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class RectTransform;
class Text;
}  // namespace ks

class Celebration : public ks::Component {
    KS_COMPONENT(Celebration, ks::Component)

  public:
    ks::Vec2 counterPosition{380, 480};  // canvas units from the centre
    int flyingCoins = 10;
    float flightSeconds = 0.8f;  // real seconds for one coin
    float coinStagger = 0.06f;   // between two coins setting off
    ks::Vec3 confettiAbovePlayer{0, 2.5f, 0};

    ks::Ref<ks::Text> counterText;

    [[nodiscard]] int shownCoins() const { return shown_; }

    void Awake() override;
    void LateUpdate() override;

  private:
    struct Coin {
        ks::Ref<ks::RectTransform> rect;
        ks::Vec2 from{0}, to{0};
        float age = 0, delay = 0;
        bool flying = false;
    };

    void Launch(int gained);
    void Fly(float dt);
    void ShowNumber(int coins);
    void FollowConfetti();
    [[nodiscard]] ks::Vec2 PlayerOnCanvas();

    std::vector<Coin> coins_;
    ks::Ref<ks::RectTransform> counter_;
    int total_ = -1;   // the game manager's count last frame
    int shown_ = 0;    // what the counter says
    int pending_ = 0;  // won, not yet landed
    int perCoin_ = 0;
    bool confettiOn_ = false;
};
