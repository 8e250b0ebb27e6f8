/*
 * Turns a checked SceneData into objects in three passes: every object with its components, then
 * the field values, then the connections, because a reference or a connection may name an object
 * that comes later in the file. Paths are looked up through a resolver that reads the builder's
 * own list of file roots, or the world's roots for a path with a leading '/'. If the second or
 * third pass fails, the roots made so far are destroyed while construction is still open.
 * Connections from a file and those made by name in code end in the same helper, which both
 * connects the listener and records it for saving.
 */
#include "platform/assets/SceneBuild.h"

#include "platform/assets/ScenePaths.h"
#include "platform/assets/SceneSignals.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

namespace {

// True when a reference value names something outside the file.
bool NamesScene(const Json& value) {
    // "/Canvas/Popup" counts and "Floor/Lamp" does not; a list counts as soon as one entry does.
    if (value.is_string())
        return !value.get<std::string>().empty() && value.get<std::string>()[0] == '/';
    if (value.is_array())
        for (const Json& e : value)
            if (NamesScene(e)) return true;
    return false;
}

// The listener that calls `method` on `target` with `args` (and the event's value, when the
// signal passes one), recorded so that a save writes the connection again.
void Listen(Component& source, const SignalInfo& signal, Component& target,
            const MethodInfo& method, const Json& args) {
    // The listener may outlive its target, so it holds a Ref and does nothing once that yields
    // null. `method` is captured by reference and must therefore live as long as the connection.
    Ref<Component> receiver(&target);
    World* world = &source.world();
    signal.connect(
        source, [receiver, &method, args, passes = signal.passesValue, world](const Json& value) {
            Component* t = receiver.get();
            if (!t) return;
            // Each call works on its own copy of the arguments, so event values do not pile up:
            // args [1] with the event value true gives [1, true] every time.
            Json call = args;
            if (passes) call.push_back(value);
            Json result;
            std::string err;
            // The event's sender has nobody to hand an error to, so a failed call is logged under
            // the receiver's class and method.
            if (!method.invoke(static_cast<Object*>(t), call, CodecContext{world}, result, err))
                Log::Warning("Scene: " + t->Type().Name() + "." + method.name + ": " + err);
        });
    world->Service<SceneConnections>().Add(
        SceneConnection{&source, &signal, &target, method.name, args});
}

class FileResolver final : public RefResolver {
  public:
    // `fileRoots` is kept by reference: the resolver is made while the list is still empty and
    // sees the roots that MakeObjects adds later.
    FileResolver(World& world, const std::vector<GameObject*>& fileRoots)
        : world_(world), fileRoots_(fileRoots) {}

    // Both reasons are cleared first, so that Why() speaks of the latest call alone. At most one
    // is set: nothing at the path, or something there that `matches` refuses.
    Object* Resolve(const std::string& path, bool (*matches)(Object*)) const override {
        missing_.clear();
        wrongKind_.clear();
        GameObject* o = Find(path);
        if (!o) {
            missing_ = path;
            return nullptr;
        }
        ParsedPath parsed;
        ParsePath(path, parsed);
        // With "@1" only the second component is tried; an index out of range or a component of
        // another kind fails instead of falling back to a different one.
        if (parsed.component >= 0) {
            const auto& comps = o->components();
            if (parsed.component < static_cast<int>(comps.size()) &&
                matches(comps[parsed.component].get()))
                return comps[parsed.component].get();
        } else {
            // Without a suffix the order decides: the object itself, its transform, then the first
            // component not destroyed that fits the field.
            if (matches(o)) return o;
            if (matches(&o->transform())) return &o->transform();
            for (const auto& c : o->components())
                if (!c->IsDestroyed() && matches(c.get())) return c.get();
        }
        wrongKind_ = path;
        return nullptr;
    }

    GameObject* Find(const std::string& path) const {
        ParsedPath parsed;
        if (!ParsePath(path, parsed)) return nullptr;
        if (!parsed.fromScene) return FindByPath(parsed, fileRoots_);
        std::vector<GameObject*> sceneRoots;
        SceneRoots(world_, sceneRoots);
        return FindByPath(parsed, sceneRoots);
    }

    // Why the last Resolve found nothing, in a file's words.
    [[nodiscard]] std::string Why() const {
        // Empty when the last lookup succeeded, which lets the caller fall back to the field's own
        // message.
        if (!missing_.empty()) return "dangling reference: nothing at '" + missing_ + "'";
        if (!wrongKind_.empty())
            return "the object at '" + wrongKind_ + "' has nothing of the field's kind";
        return {};
    }

  private:
    World& world_;
    const std::vector<GameObject*>& fileRoots_;
    mutable std::string missing_;
    mutable std::string wrongKind_;
};

class Builder {
  public:
    Builder(World& world, const SceneData& data, SceneBuildMode mode, std::string& error)
        : world_(world), data_(data), mode_(mode), error_(error), resolver_(world, fileRoots_) {}

    // Destroying must come before EndConstruction, so that no object of a failed attempt is
    // brought to life. Connect is not tried when a field has failed, which leaves the first error
    // in place.
    bool Build(std::vector<GameObject*>& roots) {
        world_.BeginConstruction();
        MakeObjects();
        const bool ok = SetFields() && Connect();
        if (!ok) {
            for (GameObject* r : fileRoots_) world_.Destroy(r);
            fileRoots_.clear();
        }
        world_.EndConstruction();
        // The caller's list is replaced, not added to, and is empty after a failure.
        roots = fileRoots_;
        return ok;
    }

  private:
    bool Fail(const std::string& where, const std::string& what) {
        error_ = data_.file + ": " + where + ": " + what;
        return false;
    }

    // Relies on depth-first order: a parent's index is lower than its child's, so
    // objects_[d.parent] is already filled. Parents -1, 0, 0, -1 make objects 0 and 3 the roots.
    void MakeObjects() {
        objects_.reserve(data_.objects.size());
        components_.resize(data_.objects.size());
        for (size_t i = 0; i < data_.objects.size(); ++i) {
            const SceneObjectData& d = data_.objects[i];
            GameObject* parent = d.parent >= 0 ? objects_[d.parent] : nullptr;
            GameObject* o = world_.CreateObject(d.name, parent);
            if (!parent) fileRoots_.push_back(o);
            o->SetTag(d.tag);
            o->SetLayer(d.layer);
            o->SetActive(d.active);
            o->transform().SetLocalPosition(d.position);
            o->transform().SetLocalRotation(d.rotation);
            o->transform().SetLocalScale(d.scale);
            // One component is added per entry, in file order, because SetFields finds it again by
            // the same pair of indices.
            for (const SceneComponentData& c : d.components)
                components_[i].push_back(o->AddComponent(c.type->make()));
            objects_.push_back(o);
        }
    }

    bool SetFields() {
        const CodecContext ctx{&world_, &resolver_};
        std::vector<std::shared_ptr<void>> assets;
        for (size_t i = 0; i < data_.objects.size(); ++i) {
            const SceneObjectData& d = data_.objects[i];
            for (size_t ci = 0; ci < d.components.size(); ++ci) {
                // The field accessors take an untyped pointer, so the component is first converted
                // to Object, the same base the writer passes when it reads fields.
                void* self = static_cast<Object*>(components_[i][ci]);
                for (const SceneFieldValue& v : d.components[ci].fields) {
                    const FieldInfo& f = *v.field;
                    const std::string where =
                        d.path + ": " + d.components[ci].type->name + "." + f.name;
                    // Asset fields hold indices into the shared list: {2, -1} sets the third asset
                    // and a null. Objects that use the same index share one asset.
                    if (f.asset.kind) {
                        assets.clear();
                        for (int a : v.assets) assets.push_back(a >= 0 ? data_.assets[a] : nullptr);
                        f.asset.set(self, assets);
                        continue;
                    }
                    // The skip covers the whole field: for ["Lamp", "/Canvas/Popup"] both entries
                    // wait for the live build.
                    if (mode_ == SceneBuildMode::kTrial && f.remap && NamesScene(v.value))
                        continue;  // the scene is not there yet
                    std::string why;
                    if (!f.set(self, v.value, ctx, why)) {
                        // Only reference fields ask the resolver; for a plain field it would still
                        // hold the outcome of some earlier lookup.
                        const std::string reference = f.remap ? resolver_.Why() : "";
                        return Fail(where, reference.empty() ? why : reference);
                    }
                }
            }
        }
        return true;
    }

    bool Connect() {
        for (size_t i = 0; i < data_.connections.size(); ++i)
            if (!ConnectOne(data_.connections[i], i)) return false;
        return true;
    }

    bool ConnectOne(const SceneConnectionData& c, size_t index) {
        const std::string at = "connections[" + std::to_string(index) + "]";
        GameObject* from = resolver_.Find(c.from);
        // The sender has to belong to the file, so a path with a leading '/' is refused even when
        // an object is found there.
        if (!from || c.from[0] == '/')
            return Fail(at, "dangling reference: nothing in the file at '" + c.from + "'");
        Component* source = nullptr;
        const SignalInfo* signal = nullptr;
        // The first component whose class has the signal is the sender. After a loop without a
        // match `signal` is null, which the check below relies on.
        for (const auto& comp : from->components()) {
            if ((signal = FindSignal(*comp, c.signal))) {
                source = comp.get();
                break;
            }
        }
        if (!signal) return Fail(at, "'" + c.from + "' has no control with '" + c.signal + "'");
        // By now the sender and its signal have been checked; a receiver in the scene is left to
        // the live build.
        if (mode_ == SceneBuildMode::kTrial && c.to[0] == '/') return true;
        GameObject* to = resolver_.Find(c.to);
        if (!to) return Fail(at, "dangling reference: nothing at '" + c.to + "'");
        // Two written arguments plus a passed event value need a method of three parameters.
        const size_t arity = c.args.size() + (signal->passesValue ? 1 : 0);
        Component* target = nullptr;
        const MethodInfo* method = nullptr;
        // A method of the right name but another arity does not end the search: later overloads
        // and later components are still tried. With a class given, other components are passed
        // over.
        for (const auto& comp : to->components()) {
            if (!c.component.empty() && !comp->Type().IsNamed(c.component)) continue;
            for (const MethodInfo* m : comp->Type().FindMethods(c.method)) {
                if (m->arity == arity) {
                    target = comp.get();
                    method = m;
                    break;
                }
            }
            if (method) break;
        }
        if (!method)
            return Fail(at, "unknown method '" + c.method + "' taking " + std::to_string(arity) +
                                " argument(s) on " +
                                (c.component.empty() ? "'" + c.to + "'"
                                                     : c.component + " at '" + c.to + "'"));
        // A trial has made every check by this point and leaves no listener or record behind.
        if (mode_ == SceneBuildMode::kLive) Listen(*source, *signal, *target, *method, c.args);
        return true;
    }

    World& world_;
    const SceneData& data_;
    SceneBuildMode mode_;
    std::string& error_;
    // objects_[i] and components_[i] both belong to data_.objects[i].
    std::vector<GameObject*> objects_;
    std::vector<std::vector<Component*>> components_;
    std::vector<GameObject*> fileRoots_;
    FileResolver resolver_;
};

}  // namespace

bool BuildScene(World& world, const SceneData& data, SceneBuildMode mode,
                std::vector<GameObject*>& roots, std::string& error) {
    return Builder(world, data, mode, error).Build(roots);
}

// Searches only the given component, whereas a file's connection looks through all components of
// the receiving object. `error` is left alone on success.
bool ConnectByName(Component& source, std::string_view signal, Component& target,
                   std::string_view method, Json args, std::string& error) {
    const SignalInfo* info = FindSignal(source, signal);
    if (!info) {
        error = World::PathOf(source.gameObject()) + " has no control with '" +
                std::string(signal) + "'";
        return false;
    }
    // Anything but an array, null included, counts as no arguments.
    if (!args.is_array()) args = Json::array();
    const size_t arity = args.size() + (info->passesValue ? 1 : 0);
    for (const MethodInfo* m : target.Type().FindMethods(method)) {
        if (m->arity != arity) continue;
        Listen(source, *info, target, *m, args);
        return true;
    }
    error = "unknown method '" + std::string(method) + "' taking " + std::to_string(arity) +
            " argument(s) on " + target.Type().Name();
    return false;
}

}  // namespace ks
