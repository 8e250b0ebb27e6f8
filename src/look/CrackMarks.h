// CrackMarks: shows the candy's cracks. At each crack a jagged dark line is drawn on the candy
// where the needle stood, and while one crack is left a warning says so over the candy; both go
// with the candy when the cut ends. Under the force bar a gauge fills with the needle's force up
// to a marker at the force that cracks, so the number and the danger read as one. It reads the
// mode's needle, so it adds nothing to the rules.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class RectTransform;
class Text;
}  // namespace ks
class CandyCutController;

class CrackMarks : public ks::Component {
    KS_COMPONENT(CrackMarks, ks::Component)

  public:
    float lineLength = 0.35f;  // world units across the candy
    float pulseHertz = 1.5f;   // the warning's slow pulse (well under three a second)

    ks::Vec2 gaugeSize{600, 34};
    ks::Ref<ks::GameObject> warning;
    ks::Ref<ks::Text> warningText;
    ks::Ref<ks::GameObject> gauge;
    ks::Ref<ks::RectTransform> gaugeFill;

    void Awake() override;
    void LateUpdate() override;

  private:
    void Mark(CandyCutController& c, int crack);
    void BuildGauge(ks::GameObject& layer);
    void ShowGauge(const CandyCutController* c);

    int cracks_ = 0;
    float time_ = 0;
};
