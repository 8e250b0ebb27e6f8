// The protocol's input operations: joystick, pointer, key and click. Each validates the whole
// request before touching the input state, so a refused line changes nothing. A click or a
// pointer press reaches only what a player's tap at that place would reach.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/input/Input.h"

namespace ks {

class World;
class Inspector;

class InputCommands {
  public:
    InputCommands(World& world, const Inspector& inspector);

    bool Joystick(const Json& request, Json& answer, std::string& error);
    bool Pointer(const Json& request, Json& answer, std::string& error);
    bool Key(const Json& request, Json& answer, std::string& error);
    bool Click(const Json& request, Json& answer, std::string& error);

    // After each stepped frame: a pressed key has been down for its one frame and goes up.
    void AfterFrame();

  private:
    World& world_;
    const Inspector& inspector_;
    std::vector<ks::Key> pressed_;  // keys to release after the next frame
};

}  // namespace ks
