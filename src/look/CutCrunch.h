// CutCrunch: the needle's scrape through the candy. While the needle moves along its line and the
// round is still on, a short gritty crunch plays again and again from one voice made once, a
// little louder and brighter as the force nears the point where the candy cracks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class AudioSource;
}
class Needle;

class CutCrunch : public ks::Component {
    KS_COMPONENT(CutCrunch, ks::Component)

  public:
    float everySeconds = 0.16f;  // between crunches while cutting
    float quiet = 0.2f;          // volume at no force
    float loud = 0.55f;          // volume at the crack's force

    ks::Ref<Needle> needle;

    // Crunches played since the game began.
    [[nodiscard]] int crunches() const { return crunches_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    ks::Ref<ks::AudioSource> voice_;
    double lastPercent_ = 0;
    float untilNext_ = 0;
    int crunches_ = 0;
};
