// Builds the objects of a read scene file into a world: objects, poses, components, field
// values, shared assets and connections, all under construction, so that nothing wakes before
// every value is in place. A file that cannot be built whole is not built at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/SceneData.h"
#include "platform/core/Reflection.h"

namespace ks {

class World;
class GameObject;
class Component;

enum class SceneBuildMode {
    kLive,   // the real thing: listeners are connected and recorded
    kTrial,  // a check in a world that never comes to life: scene paths are left unchecked
};

// The file's roots in `roots`; false with `error` (file, object path, field) and nothing left
// of the attempt when something cannot be built.
bool BuildScene(World& world, const SceneData& data, SceneBuildMode mode,
                std::vector<GameObject*>& roots, std::string& error);

// Connects `source`'s signal ("onClick") to `target`'s operation by name with `args`, as a
// file's connection does, and records it so that a save writes it: the way code that makes
// objects wires a control. False with `error` when there is no such signal or operation.
bool ConnectByName(Component& source, std::string_view signal, Component& target,
                   std::string_view method, Json args, std::string& error);

}  // namespace ks
