// What the code that lays out objects uses so that a save writes everything it made: assets
// from the game's recipes, and controls wired to operations by name.
#pragma once

#include <memory>
#include <typeinfo>

#include "platform/core/Reflection.h"

namespace ks {
class Component;
}

// The asset the game's recipe `name` makes from `args` (registering the recipes on first use);
// logged and null when the recipe refuses.
std::shared_ptr<void> MadeByRecipe(const std::type_info& kind, const char* name,
                                   const ks::Json& args);
template <class T>
std::shared_ptr<T> FromRecipe(const char* name, const ks::Json& args = ks::Json()) {
    return std::static_pointer_cast<T>(MadeByRecipe(typeid(T), name, args));
}

// Wires `source`'s control signal ("onClick") to `target`'s operation by name, as a scene file's
// connection does; logged when there is no such operation.
void Connect(ks::Component& source, const char* signal, ks::Component& target, const char* method,
             ks::Json args = ks::Json::array());
