// The game's one scene: every manager, the canvas, the crowd and the mode templates.
#pragma once

#include "content/GameLaunch.h"

namespace ks {
class World;
}

// Builds the scene's objects into `world` (the world must be under construction).
void BuildGameScene(ks::World& world, const GameLaunch& launch);

// Loads the scene into `world` (registering the mode templates first).
void LoadGameScene(ks::World& world, const GameLaunch& launch);
