// WindowState: what the game and the window host tell each other about the window. The
// settings panel asks for full screen and the pause panel for a quit; the host carries them
// out, reports whether the window really is full screen, and says whether there is a window at
// all (the headless host has none, so the requests simply wait there).
#pragma once

#include "platform/core/World.h"

namespace ks {

class WindowState final : public WorldService {
  public:
    explicit WindowState(World&) {}

    bool hasWindow = false;         // set by the window host once its window is open
    bool fullscreenWanted = false;  // the player's wish; the host follows it
    bool fullscreen = false;        // what the window is, as the host last saw it
    bool quitRequested = false;     // the player asked to leave the game
};

}  // namespace ks
