// SceneWriter: writes live object trees in the scene file format (see SceneData.h): the
// objects, their components' fields that differ from the class defaults, the shared assets
// once each (by recipe, or by value for records), and the connections made from files.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace ks {

class World;
class GameObject;

// What a save could not write: assets made in code that no recipe names, and listeners added
// in code. A file saved with none of these builds the same tree again.
struct SaveReport {
    int objects = 0;
    std::vector<std::string> notWritten;
};

// The trees under `roots` (a template: its one root; a scene: the world's roots).
Json WriteScene(World& world, const std::vector<GameObject*>& roots, SaveReport& report);
// Every root of the world.
Json WriteWholeScene(World& world, SaveReport& report);

// Pretty printed with sorted keys; numbers that are floats get their shortest form. False with
// `error` when the file cannot be written.
bool SaveSceneFile(const std::string& file, const Json& scene, std::string& error);

}  // namespace ks
