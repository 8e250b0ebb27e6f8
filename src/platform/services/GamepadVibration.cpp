#include "platform/services/GamepadVibration.h"

#include <SDL.h>

#include <string>

#include "platform/log/Log.h"

namespace ks {
namespace {

// The first attached gamepad the host has opened, or one opened here for the rumble.
SDL_GameController* AttachedGamepad() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad =
            SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!pad) pad = SDL_GameControllerOpen(i);  // stays open, as the host's own would
        if (pad) return pad;
    }
    return nullptr;
}

}  // namespace

void GamepadVibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    ++pulses_;
    SDL_GameController* pad = useGamepad_ ? AttachedGamepad() : nullptr;
    if (pad &&
        SDL_GameControllerRumble(pad, 0x7fff, 0xffff, static_cast<Uint32>(milliseconds)) == 0)
        return;
    Log::Debug("Vibrate " + std::to_string(milliseconds) + " ms (no gamepad to rumble)");
}

}  // namespace ks
