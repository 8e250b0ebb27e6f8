// Inspector: finds scene objects and components by path and class name, and reads, writes and
// calls their reflected fields and operations by their own names, with values as JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace ks {

class World;
class GameObject;
class Component;

// What a request addresses: an object, and on it one component, or the object itself
// (component null) whose pseudo-fields are "name", "tag", "layer", "activeSelf" and
// "activeInHierarchy". `anyComponent` is set when only a path was given: a field or
// operation is then looked up on the object, its transform and its components in order.
struct InspectorTarget {
    GameObject* object = nullptr;
    Component* component = nullptr;
    bool anyComponent = false;
};

class Inspector {
  public:
    explicit Inspector(World& world);

    // Reads "path" and/or "component" from `request`. A path must name exactly one object
    // (with a component given, exactly one among those that carry it); a component alone must
    // have exactly one live instance. Errors name the path or list the matches.
    bool Resolve(const Json& request, InspectorTarget& out, std::string& error) const;

    bool Get(const InspectorTarget& target, std::string_view field, Json& value,
             std::string& error) const;
    // Validates and writes; a refused value changes nothing.
    bool Set(const InspectorTarget& target, std::string_view field, const Json& value,
             std::string& error) const;
    // Chooses the overload by argument count. `result` is null for operations with none.
    bool Call(const InspectorTarget& target, std::string_view method, const Json& args,
              Json& result, std::string& error) const;

    // Objects (live, active or not) in hierarchy order whose name equals `name` (when given)
    // and that carry a component of class `component` (when given): [{path, active}].
    Json Find(const std::string* name, const std::string* component) const;

    // True when `object` carries a component of that class name ("Transform" and
    // "GameObject" included); `found` gets the first, or null for "GameObject".
    static bool HasComponent(const GameObject& object, std::string_view className,
                             Component** found);

  private:
    bool ResolvePath(const std::string& path, const std::string* component, InspectorTarget& out,
                     std::string& error) const;
    bool ResolveComponent(const std::string& className, InspectorTarget& out,
                          std::string& error) const;
    // The components a request may reach, in lookup order.
    static void Candidates(const InspectorTarget& target, std::vector<Component*>& out);
    static std::string Describe(const InspectorTarget& target);
    static std::string ListPaths(const std::vector<GameObject*>& objects);

    World& world_;
    CodecContext ctx_;
};

}  // namespace ks
