// Dims the screen behind the candy selection popup while it is shown, and leaves the overlay
// clear and click-through once it has closed, so that the overlay never swallows another mode's
// taps. Sits on the popup object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Image;
}

class CandyChoiceOverlay : public ks::Component {
    KS_COMPONENT(CandyChoiceOverlay, ks::Component)

  public:
    ks::Ref<ks::Image> overlay;
    ks::Color dimColor{0, 0, 0, 0.8f};

    void OnEnable() override;
    void OnDisable() override;
};
