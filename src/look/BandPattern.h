// BandPattern: prints a pattern on each coloured band of a bar, so the bands read without their
// colours: dots on the first, stripes on the second, a zig-zag on the third (and so on round).
// It finds its object's children named "Band…" when it is created and lays the pattern on their
// top faces in a darker shade of each band's own colour; one extra draw for the whole bar.
#pragma once

#include "platform/core/Component.h"

class BandPattern : public ks::Component {
    KS_COMPONENT(BandPattern, ks::Component)

  public:
    float shade = 0.55f;    // the pattern's brightness against its band's
    float spacing = 0.05f;  // between two marks, in the bar's units

    void Awake() override;
};
