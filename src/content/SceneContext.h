// What code that adds objects to the loaded game scene is handed: the world, the launch
// options, and the scene's two roots.
#pragma once

#include "content/GameLaunch.h"

namespace ks {
class World;
class GameObject;
}  // namespace ks

struct SceneContext {
    ks::World& world;
    const GameLaunch& launch;

    // The screen canvas, and the root of the 3D world objects.
    ks::GameObject* canvas = nullptr;
    ks::GameObject* root = nullptr;
};
