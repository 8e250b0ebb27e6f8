// The game's project settings, which the scene files rely on: its tags, its collision layers and
// which of them collide, and the sprites its canvas draws.
#pragma once

namespace ks {
class World;
}

// Before the scene's file is read: the file names these tags, layers and sprites.
void PrepareGameWorld(ks::World& world);
