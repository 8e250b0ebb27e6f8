// Pseudo-fields of scene objects for the inspector.
#include "platform/automation/GameObjectFields.h"

#include "platform/automation/ProtocolArgs.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"

namespace ks {
namespace {

// Gives access by name to the values and the one operation that belong to an object itself and not
// to a component. Inspector comes here first when its target is a whole object, and moves on to
// the components' reflected fields when the name is not known here. Set and Call assume that the
// caller has asked Has or HasMethod first. The names listed here must match the branches in Get,
// or the two would disagree on which fields exist.
constexpr std::string_view kFields[] = {"name", "tag", "layer", "activeSelf", "activeInHierarchy"};

}  // namespace

bool GameObjectFields::Has(std::string_view field) {
    for (std::string_view f : kFields)
        if (f == field) return true;
    return false;
}

bool GameObjectFields::Get(const GameObject& object, std::string_view field, Json& value) {
    if (field == "name") {
        value = object.name();
    } else if (field == "tag") {
        value = object.tag();
    } else if (field == "layer") {
        value = Layers::LayerToName(object.layer());
    } else if (field == "activeSelf") {
        value = object.activeSelf();
    } else if (field == "activeInHierarchy") {
        value = object.activeInHierarchy();
    } else {
        // Returns no error text: an unknown name is no failure yet, as Inspector::Get goes on to
        // search the components.
        return false;
    }
    return true;
}

bool GameObjectFields::Set(GameObject& object, std::string_view field, const Json& value,
                           std::string& error) {
    // An unknown name would also be reported as read-only, which is why Inspector::Set asks Has
    // before coming here.
    if (field != "activeSelf") {
        error = "field '" + ProtocolArgs::Shown(field) + "' of GameObject is read-only";
        return false;
    }
    // There is no conversion: 1 and "true" are refused as well.
    if (!value.is_boolean()) {
        error = "activeSelf must be true or false";
        return false;
    }
    object.SetActive(value.get<bool>());
    return true;
}

bool GameObjectFields::HasMethod(std::string_view method) {
    return method == "SetActive";
}

bool GameObjectFields::Call(GameObject& object, std::string_view method, const Json& args,
                            Json& result, std::string& error) {
    if (method != "SetActive") {
        error = "GameObject has no operation '" + ProtocolArgs::Shown(method) + "'";
        return false;
    }
    // Count and type are both checked before SetActive runs, so a refused call leaves the object
    // as it was.
    if (args.size() != 1) {
        error = "GameObject.SetActive takes 1 argument, got " + std::to_string(args.size());
        return false;
    }
    if (!args[0].is_boolean()) {
        error = "argument 0: expected true or false";
        return false;
    }
    object.SetActive(args[0].get<bool>());
    // Null tells ControlProtocol::Call to leave "result" out of the answer.
    result = nullptr;
    return true;
}

}  // namespace ks
