// CalmFlash: with "reduce flashing" on, the red-light warning pulses a border round the screen
// slowly instead of washing the whole screen red. It sits beside the warning's own flash and
// hears the same animation events.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class World;
}  // namespace ks
class WarningFlash;

class CalmFlash : public ks::Component {
    KS_COMPONENT(CalmFlash, ks::Component)

  public:
    ks::Ref<WarningFlash> flash;
    ks::Ref<ks::GameObject> border;
    float pulseHertz = 1;  // well under the three a second that can trigger seizures

    void FlashOn();
    void FlashOff();
    void LateUpdate() override;

  private:
    bool on_ = false;
    float time_ = 0;
    float fullAlpha_ = -1;  // the wash's own strength, given back when the setting goes off
};
