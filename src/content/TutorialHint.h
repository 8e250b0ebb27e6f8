// The tutorial overlay's hint, worded for the mode it comes before: one overlay serves every
// mode, so its text follows the game manager's mode while it is shown (a retry sets the mode
// only after the overlay is up again).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Text;
}

class TutorialHint : public ks::Component {
    KS_COMPONENT(TutorialHint, ks::Component)

  public:
    ks::Ref<ks::Text> label;
    // By mode index: light, candy, bridge.
    std::vector<std::string> hints;

    void OnEnable() override;
    void Update() override;

  private:
    int shown_ = -1;
};
