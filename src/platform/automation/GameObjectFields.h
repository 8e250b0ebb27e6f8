// The fields and operations an object itself shows to the inspector (it is not a component, so
// it has no reflected type): "name", "tag", "layer", "activeSelf", "activeInHierarchy" and
// "SetActive".
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace ks {

class GameObject;

class GameObjectFields {
  public:
    static bool Has(std::string_view field);
    static bool Get(const GameObject& object, std::string_view field, Json& value);
    // Only "activeSelf" is writable; false with `error` for the others or a non-bool value.
    static bool Set(GameObject& object, std::string_view field, const Json& value,
                    std::string& error);
    static bool HasMethod(std::string_view method);
    static bool Call(GameObject& object, std::string_view method, const Json& args, Json& result,
                     std::string& error);
};

}  // namespace ks
