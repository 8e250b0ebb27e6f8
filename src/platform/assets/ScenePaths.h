// Paths of references in scene files: names from a root of the file joined by '/', or from the
// scene's roots after a leading '/'. "Name#2" is the third of the siblings so named (the first
// needs no suffix); a trailing "@1" is the object's second component, written only when the
// class alone would pick another one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks {

class GameObject;
class Object;
class World;

struct PathSegment {
    std::string_view name;
    int nth = 0;  // among the siblings of that name
};

struct ParsedPath {
    bool fromScene = false;  // began with '/'
    std::vector<PathSegment> segments;
    int component = -1;  // "@k": the k-th component of the last object, -1 when not given
};

// False for an empty path or an empty segment.
bool ParsePath(std::string_view path, ParsedPath& out);

// The path `target` (an object or a component) is written as in a file whose roots are
// `fileRoots`; targets outside them get a scene path.
std::string PathInFile(const Object& target, const std::vector<GameObject*>& fileRoots);

// The object a parsed path names among `roots` (for a scene path: the world's roots), or null.
GameObject* FindByPath(const ParsedPath& path, const std::vector<GameObject*>& roots);
void SceneRoots(const World& world, std::vector<GameObject*>& out);

}  // namespace ks
