// Compares two object trees field by field, as a scene file sees them: names, tags, layers,
// active flags, local poses, component classes in order and every writable reflected field
// (references by the target's path, assets by the recipe or value that makes them).
#pragma once

#include <string>
#include <vector>

namespace ks {
class GameObject;
}

namespace ks::test {

// Every difference, one line each ("Canvas/Play: Button.interactable: true != false"). Lines
// of `skip` ("<path>: <Class>.<field>: ...", as a save reports what it could not write) name
// fields left out of the comparison.
std::vector<std::string> CompareTrees(const std::vector<GameObject*>& expected,
                                      const std::vector<GameObject*>& actual,
                                      const std::vector<std::string>& skip = {});

}  // namespace ks::test
