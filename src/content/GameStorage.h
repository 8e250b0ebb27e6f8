// Where the game keeps its files: resolves the data folder once and opens the settings store
// there, before the services and the scene start.
#pragma once

#include "content/GameLaunch.h"

namespace ks {
class World;
}

// Fills launch.services.dataDir (the flag or the XDG default) and opens the settings store in it.
void OpenGameStorage(ks::World& world, GameLaunch& launch);
