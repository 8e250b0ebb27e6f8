// SceneReader: reads a scene or template file into SceneData and checks all of it before any
// object is made: its structure, component classes, field names, recipes, and (by building it
// once into a scratch world that never comes to life) every value, reference and connection
// inside the file. References to the scene outside the file are checked when it is built.
// Errors name the file, the object's path and the field.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/SceneData.h"

namespace ks {

// Null with `error` when the file is refused.
std::shared_ptr<const SceneData> ReadScene(const Json& file, const std::string& fileName,
                                           std::string& error);
std::shared_ptr<const SceneData> ReadSceneFile(const std::string& path, std::string& error);

}  // namespace ks
