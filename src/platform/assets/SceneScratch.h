// Component instances of every class kept off the scene, in a world of their own that never
// comes to life: the class defaults a saved file leaves out, and somewhere to try a file's values
// before any real object is touched.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/Reflection.h"

namespace ks {

class Component;
class World;

class SceneScratch {
  public:
    SceneScratch();
    ~SceneScratch();
    SceneScratch(const SceneScratch&) = delete;
    SceneScratch& operator=(const SceneScratch&) = delete;

    // The value of `field` in a new component of that class (null when it cannot be read).
    const Json& Default(const ComponentTypeEntry& type, const FieldInfo& field);
    // A new component of that class, never written to; null for abstract classes.
    const Component* Pristine(const ComponentTypeEntry& type);
    // An instance of that class that values may be written to; null for abstract classes.
    Component* Trial(const ComponentTypeEntry& type);
    [[nodiscard]] World& world() { return *world_; }

  private:
    Component* Make(const ComponentTypeEntry& type);

    std::unique_ptr<World> world_;
    std::map<const ComponentTypeEntry*, std::map<const FieldInfo*, Json>> defaults_;
    std::map<const ComponentTypeEntry*, Component*> pristine_;
    std::map<const ComponentTypeEntry*, Component*> trials_;
};

}  // namespace ks
