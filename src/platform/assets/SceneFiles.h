// The scene files at the game's edges: saving a live scene, a part of it or a template (the
// protocol's `save`), and building the scene from its file.
#pragma once

#include <string>

#include "platform/assets/SceneWriter.h"
#include "platform/core/Reflection.h"

namespace ks {

class World;

// The protocol's `save`: {"file": F} writes the whole scene; with "path" the one object there
// and its children; with "key" the template of that key, built where nothing comes to life.
// Answers {"objects": n, "notWritten": [...]}.
bool SaveOp(World& world, const Json& request, Json& answer, std::string& error);

// Every template registered in code in `world`'s assets, each to <folder>/<its key's path>.
bool SaveTemplates(World& world, const std::string& folder, Json& written, std::string& error);

// Loads the scene from the file of `key` in the asset folder ("Assets/Scenes/Game.scene"); a
// reload reads the file again. False with `error` (and the scene left empty) when refused.
bool LoadSceneFile(World& world, const std::string& key, std::string& error);

}  // namespace ks
