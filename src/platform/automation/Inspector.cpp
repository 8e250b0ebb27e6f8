// Inspector: resolution of requests to objects and components, and reflected access to them.
#include "platform/automation/Inspector.h"

#include <algorithm>

#include "platform/automation/GameObjectFields.h"
#include "platform/automation/ProtocolArgs.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace ks {
namespace {

// Long listings are cut so an error line stays readable.
constexpr size_t kMaxListed = 20;

// Reads an optional string. A missing key is a success with present set to false; only a key
// holding something other than a non-empty string fails. Callers must therefore look at both the
// result and present.
bool ReadString(const Json& request, const char* key, std::string& out, bool& present,
                std::string& error) {
    present = request.contains(key);
    if (!present) return true;
    const Json& v = request.at(key);
    // The type test has to come first, since get_ref throws when the value is not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        error = std::string("'") + key + "' must be a non-empty string";
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// A null component stands for the object itself, which error texts call GameObject.
std::string ClassOf(const InspectorTarget& t) {
    return t.component ? t.component->Type().Name() : std::string("GameObject");
}

}  // namespace

Inspector::Inspector(World& world) : world_(world) {
    // This context goes along with every reflected get, set and invoke, which is how those
    // functions reach the world.
    ctx_.world = &world;
}

// ---- resolution ---------------------------------------------------------------------------

bool Inspector::Resolve(const Json& request, InspectorTarget& out, std::string& error) const {
    std::string path;
    std::string component;
    bool hasPath = false;
    bool hasComponent = false;
    // Both keys are validated before either is used, so a malformed "component" is refused even
    // when the path alone would have been enough.
    if (!ReadString(request, "path", path, hasPath, error)) return false;
    if (!ReadString(request, "component", component, hasComponent, error)) return false;
    // A path always leads the search and a component then narrows it. A component alone searches
    // the whole world.
    if (hasPath) return ResolvePath(path, hasComponent ? &component : nullptr, out, error);
    if (hasComponent) return ResolveComponent(component, out, error);
    error = "give 'path' and/or 'component'";
    return false;
}

// The return value, not the pointer, says whether the object matches: for "GameObject" it is true
// with a null component. On false, found is left untouched, so callers must not read it then.
bool Inspector::HasComponent(const GameObject& object, std::string_view className,
                             Component** found) {
    if (className == "GameObject") {
        *found = nullptr;
        return true;
    }
    // Transform is not in the object's component list.
    if (object.transform().Type().IsNamed(className)) {
        *found = const_cast<Transform*>(&object.transform());
        return true;
    }
    // The first live match wins, so a second component of the same type on one object cannot be
    // reached by name.
    for (const auto& c : object.components()) {
        if (!c->IsDestroyed() && c->Type().IsNamed(className)) {
            *found = c.get();
            return true;
        }
    }
    return false;
}

bool Inspector::ResolvePath(const std::string& path, const std::string* component,
                            InspectorTarget& out, std::string& error) const {
    std::vector<GameObject*> matches;
    world_.FindAll(path, matches);
    // Destroyed objects must go before the counting below, or one sharing the path of a live
    // object would make the path look ambiguous.
    std::erase_if(matches, [](GameObject* o) { return o->IsDestroyed(); });
    if (matches.empty()) {
        error = "no object at path '" + ProtocolArgs::Shown(path) + "'";
        return false;
    }
    // Without a component the path must lead to exactly one object. Several matches are refused
    // with their paths listed, not settled by taking the first.
    if (!component) {
        if (matches.size() > 1) {
            error = std::to_string(matches.size()) + " objects match path '" +
                    ProtocolArgs::Shown(path) + "': " + ListPaths(matches) +
                    "; add 'component' to choose";
            return false;
        }
        // The last value marks the target as open to any component, so later lookups search the
        // object's own fields and then all its components.
        out = {matches[0], nullptr, true};
        return true;
    }
    std::vector<GameObject*> carriers;
    Component* found = nullptr;
    Component* chosen = nullptr;
    for (GameObject* o : matches) {
        if (HasComponent(*o, *component, &found)) {
            // Kept from the first carrier only, because later matches overwrite found. It
            // therefore always belongs to carriers[0], the one object used when the search
            // succeeds.
            if (carriers.empty()) chosen = found;
            carriers.push_back(o);
        }
    }
    if (carriers.empty()) {
        error = "the object at path '" + ProtocolArgs::Shown(path) + "' has no component '" +
                ProtocolArgs::Shown(*component) + "'";
        return false;
    }
    // Objects sharing the path but lacking the component have already dropped out, so two objects
    // at one path resolve when only one carries it.
    if (carriers.size() > 1) {
        error = std::to_string(carriers.size()) + " objects at path '" + ProtocolArgs::Shown(path) +
                "' carry '" + ProtocolArgs::Shown(*component) + "': " + ListPaths(carriers);
        return false;
    }
    // Closed to other components: a field missing on the chosen one is an error even if a
    // neighbour has it. For "GameObject" chosen is null, which leaves only the object's own
    // fields.
    out = {carriers[0], chosen, false};
    return true;
}

// Follows the same exactly-one rule as ResolvePath, but over every object the world visits. The
// name "GameObject" matches each of them, so it resolves only when there is a single one.
bool Inspector::ResolveComponent(const std::string& className, InspectorTarget& out,
                                 std::string& error) const {
    std::vector<GameObject*> carriers;
    Component* chosen = nullptr;
    world_.ForEachObject([&](GameObject& o) {
        Component* found = nullptr;
        if (HasComponent(o, className, &found)) {
            if (carriers.empty()) chosen = found;
            carriers.push_back(&o);
        }
    });
    if (carriers.empty()) {
        error = "no live instance of component '" + ProtocolArgs::Shown(className) + "'";
        return false;
    }
    // Counts objects, not components: one object with two components of this type is one carrier.
    if (carriers.size() > 1) {
        error = std::to_string(carriers.size()) + " instances of component '" + className +
                "': " + ListPaths(carriers) + "; add 'path' to choose";
        return false;
    }
    out = {carriers[0], chosen, false};
    return true;
}

std::string Inspector::ListPaths(const std::vector<GameObject*>& objects) {
    std::string list;
    for (size_t i = 0; i < objects.size() && i < kMaxListed; ++i) {
        if (i) list += ", ";
        list += World::PathOf(*objects[i]);
    }
    // With 23 objects the list shows 20 paths and ends in "... and 3 more".
    if (objects.size() > kMaxListed)
        list += ", ... and " + std::to_string(objects.size() - kMaxListed) + " more";
    return list;
}

// Lists the components a lookup may search, in order. An open target gives the transform and then
// its live components, a named component gives just itself, and "GameObject" gives none, so the
// caller goes straight to its not-found error.
void Inspector::Candidates(const InspectorTarget& target, std::vector<Component*>& out) {
    if (!target.anyComponent) {
        if (target.component) out.push_back(target.component);
        return;
    }
    // Added separately because the component list does not contain the transform.
    out.push_back(&target.object->transform());
    for (const auto& c : target.object->components())
        if (!c->IsDestroyed()) out.push_back(c.get());
}

std::string Inspector::Describe(const InspectorTarget& target) {
    // Appended piece by piece: GCC 12 warns falsely on "'" + std::string&&.
    std::string where(1, '\'');
    where += World::PathOf(*target.object);
    where += '\'';
    // An open target is described by its path alone, as no single class was asked for.
    if (target.anyComponent) return where;
    return ClassOf(target) + " on " + where;
}

// ---- fields -------------------------------------------------------------------------------

bool Inspector::Get(const InspectorTarget& target, std::string_view field, Json& value,
                    std::string& error) const {
    // True for a target given by path alone and for one named "GameObject"; a named component
    // skips the object's own fields.
    const bool objectFields = target.anyComponent || !target.component;
    // The object's own names hide equal ones on components: with only a path, "name" is the
    // object's name, and a component's "name" field needs "component" in the request.
    if (objectFields && GameObjectFields::Get(*target.object, field, value)) return true;
    std::vector<Component*> candidates;
    Candidates(target, candidates);
    for (Component* c : candidates) {
        if (const FieldInfo* f = c->Type().FindField(field)) {
            // The getter receives a bare void pointer and cannot adjust it, so the address has to
            // be that of the Object base. Casting straight from Component could give a different
            // address if the base were laid out elsewhere.
            value = f->get(static_cast<const void*>(static_cast<const Object*>(c)), ctx_);
            return true;
        }
    }
    error = "no field '" + ProtocolArgs::Shown(field) + "' on " + Describe(target);
    return false;
}

bool Inspector::Set(const InspectorTarget& target, std::string_view field, const Json& value,
                    std::string& error) const {
    const bool objectFields = target.anyComponent || !target.component;
    // Asks Has first, so a field the object owns but cannot change is refused as read-only and is
    // not looked for on the components.
    if (objectFields && GameObjectFields::Has(field))
        return GameObjectFields::Set(*target.object, field, value, error);
    std::vector<Component*> candidates;
    Candidates(target, candidates);
    for (Component* c : candidates) {
        const FieldInfo* f = c->Type().FindField(field);
        // The first component that has the field decides the outcome. If it is read-only there or
        // rejects the value, later components with the same field are not tried.
        if (!f) continue;
        if (!f->set) {
            error = "field '" + ProtocolArgs::Shown(field) + "' of " + c->Type().Name() +
                    " is read-only";
            return false;
        }
        std::string why;
        // The setter reports its reason in a separate string, so that the class and field can be
        // put in front of it.
        if (!f->set(static_cast<void*>(static_cast<Object*>(c)), value, ctx_, why)) {
            error =
                "bad value for " + c->Type().Name() + "." + ProtocolArgs::Shown(field) + ": " + why;
            return false;
        }
        return true;
    }
    error = "no field '" + ProtocolArgs::Shown(field) + "' on " + Describe(target);
    return false;
}

// ---- operations ---------------------------------------------------------------------------

bool Inspector::Call(const InspectorTarget& target, std::string_view method, const Json& args,
                     Json& result, std::string& error) const {
    // Cleared up front, so an operation that returns nothing leaves null, which
    // ControlProtocol::Call leaves out of the answer.
    result = nullptr;
    const bool objectOps = target.anyComponent || !target.component;
    if (objectOps && GameObjectFields::HasMethod(method))
        return GameObjectFields::Call(*target.object, method, args, result, error);
    std::vector<Component*> candidates;
    Candidates(target, candidates);
    for (Component* c : candidates) {
        std::vector<const MethodInfo*> overloads = c->Type().FindMethods(method);
        // Only a component without any overload of this name is passed over. The first one that
        // has the name settles the call, even if its argument counts do not fit and a later
        // component's would.
        if (overloads.empty()) continue;
        // Overloads of the same count are tried in order; the first one whose arguments
        // decode runs (decoding happens before the call, so a refusal changes nothing).
        std::string firstWhy;
        bool countMatched = false;
        for (const MethodInfo* m : overloads) {
            if (m->arity != args.size()) continue;
            std::string why;
            if (m->invoke(static_cast<void*>(static_cast<Object*>(c)), args, ctx_, result, why))
                return true;
            // When several overloads of this count fail, the reason from the first is the one
            // reported.
            if (!countMatched) firstWhy = why;
            countMatched = true;
        }
        // At least one overload had the right count, so the arguments themselves were wrong;
        // otherwise the message below lists the counts that would fit.
        if (countMatched) {
            error = c->Type().Name() + "." + ProtocolArgs::Shown(method) + ": " + firstWhy;
            return false;
        }
        std::vector<size_t> arities;
        for (const MethodInfo* m : overloads) arities.push_back(m->arity);
        // unique removes only neighbouring duplicates, so the sort must come first. Overloads
        // taking 2, 0, 2 and 1 arguments end up as "0, 1 or 2".
        std::sort(arities.begin(), arities.end());
        arities.erase(std::unique(arities.begin(), arities.end()), arities.end());
        std::string counts;
        for (size_t i = 0; i < arities.size(); ++i) {
            if (i) counts += i + 1 == arities.size() ? " or " : ", ";
            counts += std::to_string(arities[i]);
        }
        error = c->Type().Name() + "." + ProtocolArgs::Shown(method) + " takes " + counts +
                " argument(s), got " + std::to_string(args.size());
        return false;
    }
    error = "no operation '" + ProtocolArgs::Shown(method) + "' on " + Describe(target);
    return false;
}

// ---- find ---------------------------------------------------------------------------------

Json Inspector::Find(const std::string* name, const std::string* component) const {
    // No match leaves an empty array, not null, so the answer has the same shape either way.
    Json objects = Json::array();
    world_.ForEachObject([&](GameObject& o) {
        // The name must be equal in full, and it is compared with the object's own name, not its
        // path.
        if (name && o.name() != *name) return;
        Component* found = nullptr;
        // The component pointer is not used here; HasComponent just needs somewhere to put it.
        // Asking for "GameObject" lets every visited object through.
        if (component && !HasComponent(o, *component, &found)) return;
        // Inactive objects are not filtered out here but marked: active is false also when only a
        // parent is switched off.
        objects.push_back({{"path", World::PathOf(o)}, {"active", o.activeInHierarchy()}});
    });
    return objects;
}

}  // namespace ks
