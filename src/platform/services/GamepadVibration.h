// Vibration as gamepad rumble when a gamepad is attached; otherwise a logged no-op (always so in
// the headless host, which never touches SDL).
#pragma once

#include "platform/services/Vibration.h"

namespace ks {

class GamepadVibration final : public Vibration {
  public:
    void SetEnabled(bool useGamepad) { useGamepad_ = useGamepad; }
    void Vibrate(int milliseconds) override;
    [[nodiscard]] int pulses() const { return pulses_; }

  private:
    bool useGamepad_ = false;
    int pulses_ = 0;
};

}  // namespace ks
