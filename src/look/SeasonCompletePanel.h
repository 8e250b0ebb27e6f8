// SeasonCompletePanel: closes a season with a screen of its own. When the last mode's win popup
// opens, this panel opens over it (popping in): the season's number, the coins earned over the
// season, and NEXT SEASON, which goes on exactly as the popup's own NEXT would, so the review
// prompt and the next season follow it. It closes with the popup, however that is closed.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class RectTransform;
class Text;
}  // namespace ks

class SeasonCompletePanel : public ks::Component {
    KS_COMPONENT(SeasonCompletePanel, ks::Component)

  public:
    float popSeconds = 0.3f;

    ks::Ref<ks::GameObject> panel;
    ks::Ref<ks::Text> title;
    ks::Ref<ks::Text> coinsText;

    [[nodiscard]] bool shown() const;
    // Goes on to the next season, as the win popup's NEXT does.
    void NextSeason();

    void Awake() override;
    void LateUpdate() override;

  private:
    void Open(int season, int earned);

    ks::Ref<ks::RectTransform> card_;
    int season_ = -1;       // the season index last frame
    int seasonCoins_ = -1;  // the coin count when the season began
    bool popupOpen_ = false;
    bool pending_ = false;  // a season ended: open with the next win popup
    int endedSeason_ = 0, earned_ = 0;
    float age_ = 0;
};
