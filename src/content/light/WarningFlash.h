// The red-light warning on the screen: the warning animator's states show and hide it through
// animation events, so at rest it is invisible and lets every tap through.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Image;
}

class WarningFlash : public ks::Component {
    KS_COMPONENT(WarningFlash, ks::Component)

  public:
    ks::Ref<ks::Image> image;
    ks::Color flashColor{1, 0, 0, 0.25f};

    void FlashOn();
    void FlashOff();
};
