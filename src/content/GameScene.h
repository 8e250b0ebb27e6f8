// The game's one scene: every manager, the canvas, the crowd, read from the scene file, and the
// mode and candy templates the game loads from theirs by key.
#pragma once

#include "content/GameLaunch.h"

namespace ks {
class World;
}

inline constexpr const char* kGameSceneKey = "Assets/Scenes/Game.scene";
// The development tools a --dev launch puts on the canvas.
inline constexpr const char* kDevelopPanelKey = "Assets/Prefabs/Dev/DevelopPanel.prefab";
inline constexpr const char* kDevelopToggleKey = "Assets/Prefabs/Dev/DevelopModeToggle.prefab";

// Loads the scene into `world` from the asset folder; a reload reads the file again.
void LoadGameScene(ks::World& world, const GameLaunch& launch);
