// The device's vibration motor, as the sound manager drives it.
#pragma once

namespace ks {

class Vibration {
  public:
    virtual ~Vibration() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace ks
